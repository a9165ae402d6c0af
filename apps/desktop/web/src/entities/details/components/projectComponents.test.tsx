import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import {
  type ProjectGraph,
  type ProjectGraphNode,
  type ProjectProfile,
  type ProjectView,
  ProjectPicker,
  toggledProjectSelection,
  groupByRole,
  projectStatusChipClass,
  projectStatusLabel,
  roleGroupOf,
} from '../../records';
import { shownDate } from '../../../shell/i18n/dateText';
import { ProjectDrawer } from './ProjectDrawer';
import { tomorrowAtNine } from './ProjectReminders';
import { layoutMiniGraph } from './projectMiniGraphLayout';
import { renderWithQuery } from '../../../test/renderWithQuery';

function view(id: number, name: string, extra: Partial<ProjectView> = {}): ProjectView {
  return {
    id,
    name,
    category: null,
    status: 'lead',
    priority: 3,
    description: null,
    notes: null,
    start_at: null,
    expected_close_at: null,
    closed_at: null,
    created_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:00Z',
    tags: [],
    people_count: 0,
    organization_count: 0,
    ...extra,
  };
}

function node(id: string, type: string, label = id): ProjectGraphNode {
  return { id, type, label, ref_id: 1 };
}

describe('project labels', () => {
  it.each([
    ['lead', '线索', 'blue'],
    ['active', '推进中', 'emerald'],
    ['paused', '暂停', 'amber'],
    ['won', '已赢单', 'violet'],
    ['lost', '已失去', 'rose'],
    ['archived', '归档', 'slate'],
    ['on-hold', 'on-hold', 'blue'],
  ])('status %s reads %s in a %s chip', (status, label, colour) => {
    expect(projectStatusLabel(status)).toBe(label);
    expect(projectStatusChipClass(status)).toContain(colour);
  });

  it.each([
    ['决策人', '决策人'],
    ['负责人', '负责人'],
    ['资源方', '资源方'],
    ['执行人', '其他'],
    ['member', '其他'],
    ['', '其他'],
  ])('role %j falls in group %s', (role, group) => {
    expect(roleGroupOf(role)).toBe(group);
  });

  it('groups members in the fixed order and leaves empty groups out', () => {
    const groups = groupByRole([{ role: '执行人' }, { role: '参与人' }, { role: '决策人' }, { role: 'member' }]);
    expect(groups.map(([group, members]) => [group, members.length])).toEqual([
      ['决策人', 1],
      ['参与人', 1],
      ['其他', 2],
    ]);
  });

  it.each([
    [null, '未设置'],
    ['', '未设置'],
    ['soon', 'soon'],
  ])('time %j reads %j', (value, text) => {
    expect(shownDate(value, 'dateTime')).toBe(text);
  });

  it('snoozes to tomorrow at nine local time, written with the local offset', () => {
    // Berlin in winter is UTC+1.
    expect(tomorrowAtNine(new Date(2026, 0, 31, 23, 30))).toBe('2026-02-01T09:00:00.000+01:00');
  });
});

describe('layoutMiniGraph', () => {
  it('draws nothing without a graph or without nodes', () => {
    expect(layoutMiniGraph(null)).toBeNull();
    expect(layoutMiniGraph({ nodes: [], edges: [] })).toBeNull();
  });

  it('puts a lone project in the centre', () => {
    const layout = layoutMiniGraph({ nodes: [node('project-a', 'project')], edges: [] });
    expect(layout?.nodes).toHaveLength(1);
    expect(layout?.nodes[0]).toMatchObject({ x: 180, y: 115, radius: 18, fill: '#8b5cf6' });
  });

  it('centres the first project node and rings ten others clockwise from the top', () => {
    const others = Array.from({ length: 14 }, (_, index) => node(`person-${index}`, index === 0 ? 'tag' : 'person', `人物名字很长很长${index}`));
    const graph: ProjectGraph = {
      nodes: [others[0] as ProjectGraphNode, node('project-a', 'project'), ...others.slice(1)],
      edges: [
        { id: 'e1', source: 'project-a', target: 'person-1', type: 'project_member' },
        { id: 'e2', source: 'project-a', target: 'person-13', type: 'project_member' },
      ],
    };
    const layout = layoutMiniGraph(graph);
    expect(layout?.nodes).toHaveLength(11);
    const [first, centre, second] = layout?.nodes ?? [];
    expect(centre).toMatchObject({ x: 180, y: 115 });
    expect(first).toMatchObject({ radius: 9, fill: '#64748b' });
    expect(first?.x).toBeCloseTo(180);
    expect(first?.y).toBeCloseTo(27);
    // the second of ten sits 36 degrees clockwise
    expect(second?.x).toBeCloseTo(180 + 88 * Math.sin(Math.PI / 5));
    expect(second?.y).toBeCloseTo(115 - 88 * Math.cos(Math.PI / 5));
    expect(second?.caption).toBe('人物名字很长很长');
    // person-13 is past the ring: its edge is not drawn
    expect(layout?.edges.map((edge) => edge.id)).toEqual(['e1']);
  });

  it('falls back to the first node when there is no project', () => {
    const layout = layoutMiniGraph({ nodes: [node('organization-x', 'organization'), node('person-y', 'person')], edges: [] });
    expect(layout?.nodes[0]).toMatchObject({ x: 180, y: 115, radius: 13, fill: '#10b981' });
    expect(layout?.nodes[1]).toMatchObject({ fill: '#3b82f6' });
  });
});

describe('ProjectPicker', { timeout: 20_000 }, () => {
  it.each([
    [[], 1, false, [1]],
    [[1], 2, false, [2]],
    [[1], 1, false, [1]],
    [[1], 2, true, [1, 2]],
    [[1, 2], 1, true, [2]],
  ])('from %j a click on %d (several %s) gives %j', (selected, id, multiple, next) => {
    expect(toggledProjectSelection(selected, id, multiple)).toEqual(next);
  });

  it('searches after the pause, shows rows and chips, and removes through the chip', async () => {
    const bridge = installFakeBridge({
      list_projects: ({ query }: { query?: { q?: string } }) => ({
        items: query?.q === 'zz' ? [] : [view(1, 'Alpha', { category: '融资机会', status: 'won' }), view(2, 'Beta')],
        total: 2,
        limit: 200,
        offset: 0,
      }),
    } as never);
    const onChange = vi.fn();
    renderWithQuery(<ProjectPicker label="关联事项，高级" selectedIds={[1, 7]} onChange={onChange} required />);
    expect(screen.getByText('关联事项，高级 *')).toBeTruthy();
    expect(screen.getByText('加载项目中')).toBeTruthy();
    expect(await screen.findByText('融资机会')).toBeTruthy();
    expect(screen.getByText('已赢单')).toBeTruthy();
    expect(bridge.calls[0]).toEqual({ name: 'list_projects', args: { query: { limit: 200 } } });
    fireEvent.click(screen.getByRole('button', { name: '移除Alpha' }));
    expect(onChange).toHaveBeenLastCalledWith([7]);
    fireEvent.click(screen.getByText('Beta'));
    expect(onChange).toHaveBeenLastCalledWith([2]);
    fireEvent.change(screen.getByPlaceholderText('搜索项目 / 机会'), { target: { value: 'zz' } });
    expect(await screen.findByText('暂无匹配项目。')).toBeTruthy();
  });

  it('shows the list failure in place of the rows', async () => {
    installFakeBridge({
      list_projects: () => {
        throw { code: 'internal', message: 'x', retryable: false };
      },
    });
    renderWithQuery(<ProjectPicker label="关联事项，高级" selectedIds={[]} onChange={vi.fn()} />);
    expect(await screen.findByText('项目列表加载失败。')).toBeTruthy();
  });
});

function profileWith(extra: Partial<ProjectProfile> = {}): ProjectProfile {
  return {
    project: view(5, '融资', { category: '融资机会', status: 'active' }),
    tags: [],
    people: [],
    organizations: [],
    recent_interactions: [],
    pending_reminders: [],
    stats: { people_count: 0, organization_count: 0, interaction_count: 0, pending_reminder_count: 0 },
    ...extra,
  };
}

function drawerProps(profile: ProjectProfile) {
  return {
    profile,
    open: true,
    onClose: vi.fn(),
    onEdit: vi.fn(),
    onDelete: vi.fn(),
    onAddInteraction: vi.fn(),
    onAddReminder: vi.fn(),
    onOpenGraph: vi.fn(),
    onRefresh: vi.fn(async () => undefined),
    onFeedback: vi.fn(),
  };
}

describe('ProjectDrawer', { timeout: 20_000 }, () => {
  it("shows each member's real title, organization and last contact, and leaves out what is not known", async () => {
    installFakeBridge({
      get_project_graph: { nodes: [], edges: [] },
      get_person: (args: { id: number }) =>
        args.id === 1
          ? { id: 1, name: '甲', title: '合伙人', organization: { id: 3, name: '某基金' }, last_contact_at: '2026-12-01T10:00:00.000+01:00' }
          : { id: 2, name: '乙', title: null, organization: null, last_contact_at: null },
    });
    const props = drawerProps(
      profileWith({
        people: [
          { person: { id: 1, name: '甲', avatar: null }, role: '决策人', influence_level: 4, notes: null },
          { person: { id: 2, name: '乙', avatar: null }, role: '负责人', influence_level: 2, notes: null },
        ],
      }),
    );
    renderWithQuery(<ProjectDrawer {...props} />);
    const line = await screen.findByTestId('member-role-line');
    expect(line.textContent).toBe('合伙人 · 某基金');
    expect(screen.getAllByTestId('member-role-line')).toHaveLength(1);
    expect(screen.getByText(shownDate('2026-12-01T10:00:00.000+01:00', 'dateTime'))).toBeTruthy();
    for (const placeholder of ['职位未填写', '未关联组织', '最近联系 未设置']) expect(screen.queryByText(placeholder)).toBeNull();
  });

  it('shows the empty project with its placeholders and an empty sketch after a graph failure', async () => {
    const bridge = installFakeBridge({
      get_project_graph: () => {
        throw { code: 'internal', message: '项目不存在。', retryable: false };
      },
    });
    renderWithQuery(<ProjectDrawer {...drawerProps(profileWith())} />);
    for (const text of ['融资机会 · 推进中', '暂无项目描述。', '暂无备注。', '暂无关联人物。', '暂无关联组织。', '暂无联系记录。', '暂无待处理提醒。']) {
      expect(screen.getByText(text)).toBeTruthy();
    }
    await waitFor(() => expect(bridge.calls).toEqual([{ name: 'get_project_graph', args: { id: 5 } }]));
    expect(screen.getByText('暂无项目局部图谱。')).toBeTruthy();
  });

  it('groups members, cuts the timeline at five and lists every reminder with its actions', async () => {
    const bridge = installFakeBridge({
      get_project_graph: { nodes: [node('project-a', 'project', '融资')], edges: [] },
      snooze_reminder: { data: null, persistence: 'committed', warnings: [] },
    });
    const interactions = Array.from({ length: 7 }, (_, index) => ({
      id: index + 1,
      title: `会面 ${index + 1}`,
      interaction_type: '会面',
      occurred_at: '2026-01-02T10:00:00Z',
      summary: null,
      details: null,
      next_action: null,
      next_follow_up_at: null,
      mood: null,
      created_at: '',
      updated_at: '',
      persons: index === 0 ? [{ id: 1, name: '甲', avatar: null }, { id: 2, name: '乙', avatar: null }] : [],
    }));
    const reminder = (id: number, status: string) => ({
      id,
      title: `提醒 ${id}`,
      reminder_type: 'follow_up',
      due_at: '',
      status,
      effective_status: status,
      notes: null,
      created_at: '',
      updated_at: '',
    });
    const props = drawerProps(
      profileWith({
        people: [
          { person: { id: 1, name: '甲', avatar: null }, role: '执行人', influence_level: 4, notes: null },
          { person: { id: 2, name: '乙', avatar: null }, role: '决策人', influence_level: 3, notes: null },
        ],
        recent_interactions: interactions,
        pending_reminders: [reminder(11, 'pending'), reminder(12, 'completed'), reminder(13, 'ignored')],
      }),
    );
    renderWithQuery(<ProjectDrawer {...props} />);
    const drawer = screen.getByTestId('project-drawer');
    const groups = within(drawer).getAllByText(/^(决策人|其他)$/).map((element) => element.textContent);
    expect(groups).toEqual(['决策人', '其他']);
    expect(screen.getAllByTestId('project-timeline-entry')).toHaveLength(5);
    expect(screen.getByText('甲 / 乙')).toBeTruthy();
    expect(screen.getAllByText('未关联组织').length).toBeGreaterThanOrEqual(5);
    fireEvent.click(screen.getByText('查看全部'));
    expect(screen.getAllByTestId('project-timeline-entry')).toHaveLength(7);
    fireEvent.click(screen.getByText('收起'));
    expect(screen.getAllByTestId('project-timeline-entry')).toHaveLength(5);
    expect(screen.getAllByTestId('project-reminder')).toHaveLength(3);
    expect(screen.getAllByText('完成')).toHaveLength(3);
    fireEvent.click(screen.getAllByText('延期')[1] as HTMLElement);
    await waitFor(() => expect(props.onFeedback).toHaveBeenCalledWith('已延期到明天'));
    expect(props.onRefresh).toHaveBeenCalledTimes(1);
    const snooze = bridge.calls.find((call) => call.name === 'snooze_reminder');
    expect(snooze?.args).toEqual({ id: 12, payload: { due_at: tomorrowAtNine() } });
    expect(await screen.findByTestId('project-mini-graph')).toBeTruthy();
  });

  it('reports a failed reminder action without refreshing', async () => {
    installFakeBridge({
      get_project_graph: { nodes: [], edges: [] },
      complete_reminder: () => {
        throw { code: 'internal', message: '提醒不存在或已被删除。', retryable: false };
      },
    });
    const props = drawerProps(
      profileWith({
        pending_reminders: [
          { id: 3, title: 't', reminder_type: 'x', due_at: '', status: 'pending', effective_status: 'pending', notes: null, created_at: '', updated_at: '' },
        ],
      }),
    );
    renderWithQuery(<ProjectDrawer {...props} />);
    fireEvent.click(screen.getByText('完成'));
    await waitFor(() => expect(props.onFeedback).toHaveBeenCalledWith('提醒操作失败。', 'error'));
    expect(props.onRefresh).not.toHaveBeenCalled();
  });
});
