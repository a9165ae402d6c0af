import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { ProjectView } from '../../../entities/records';
import { ProjectEditor } from '../components/ProjectEditor';
import { pairsOf, projectDeleteQuestion, projectNumberOf, ProjectsPage } from './ProjectsPage';
import { renderWithQuery } from '../../../test/renderWithQuery';

function view(id: number, name: string, status: string): ProjectView {
  return {
    id,
    name,
    category: null,
    status,
    priority: 2,
    description: null,
    notes: null,
    start_at: null,
    expected_close_at: null,
    closed_at: null,
    created_at: '',
    updated_at: '2026-02-03T10:00:00Z',
    tags: [],
    people_count: 2,
    organization_count: 1,
  };
}

const page = (items: ProjectView[]) => ({ items, total: items.length, limit: 200, offset: 0 });

afterEach(() => {
  window.history.replaceState(null, '', '/');
});

describe('ProjectsPage', { timeout: 20_000 }, () => {
  it.each([
    ['?project=12', 12],
    ['?project=0', null],
    ['?project=abc', null],
    ['?project=-3', null],
    ['', null],
  ])('address %j opens project %j', (search, number) => {
    expect(projectNumberOf(search)).toBe(number);
  });

  it.each([
    [[], []],
    [[1], [[1]]],
    [[1, 2, 3], [[1, 2], [3]]],
  ])('lays %j out two by two', (items, rows) => {
    expect(pairsOf(items)).toEqual(rows);
  });

  it('draws only the cards on screen of many projects, and counts them all', async () => {
    const many = Array.from({ length: 200 }, (_, index) => view(index + 1, `项目${index + 1}`, 'lead'));
    installFakeBridge({ list_projects: () => page(many) });
    renderWithQuery(<ProjectsPage />);
    expect(await screen.findByText('项目1')).toBeTruthy();
    const tile = (label: string): string | null | undefined => screen.getByText(label, { selector: 'p' }).nextElementSibling?.textContent;
    expect(tile('总项目')).toBe('200');
    const cards = screen.getAllByTestId('project-card').length;
    expect(cards).toBeGreaterThan(0);
    expect(cards).toBeLessThan(60);
  });

  it('says that deleting leaves interactions and reminders alone', () => {
    expect(projectDeleteQuestion('A')).toBe('确认删除项目「A」？沟通记录和提醒都不会改动，它们仍指向这个已删除的项目。');
  });

  it('counts tiles from the loaded items, keeps archived and unknown statuses out of them, and searches once after typing', async () => {
    const bridge = installFakeBridge({
      list_projects: () => page([view(1, '甲', 'lead'), view(2, '乙', 'archived'), view(3, '丙', 'later'), view(4, '丁', 'lead')]),
    });
    renderWithQuery(<ProjectsPage />);
    expect(await screen.findByText('later')).toBeTruthy();
    const tile = (label: string): string | null | undefined => screen.getByText(label, { selector: 'p' }).nextElementSibling?.textContent;
    expect(tile('总项目')).toBe('4');
    expect(tile('线索')).toBe('2');
    expect(tile('推进中')).toBe('0');
    expect(screen.getAllByTestId('project-card')).toHaveLength(4);
    expect(bridge.calls).toEqual([{ name: 'list_projects', args: { query: { limit: 200 } } }]);
    const input = screen.getByPlaceholderText('搜索项目名称');
    fireEvent.change(input, { target: { value: 'a' } });
    fireEvent.change(input, { target: { value: 'ab' } });
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    expect(bridge.calls[1]?.args).toEqual({ query: { q: 'ab', limit: 200 } });
    fireEvent.change(input, { target: { value: '' } });
    await waitFor(() => expect(bridge.calls).toHaveLength(3));
    expect(bridge.calls[2]?.args).toEqual({ query: { limit: 200 } });
  });

  it('opens the project the address names, and deletes it after the question', async () => {
    window.history.replaceState(null, '', '/projects?project=7');
    const profile = {
      project: view(7, '融资', 'active'),
      tags: [],
      people: [],
      organizations: [],
      recent_interactions: [],
      pending_reminders: [],
      stats: { people_count: 0, organization_count: 0, interaction_count: 0, pending_reminder_count: 0 },
    };
    const bridge = installFakeBridge({
      list_projects: page([]),
      get_project_profile: profile,
      get_project_graph: { nodes: [], edges: [] },
      delete_project: { data: null, persistence: 'committed', warnings: [] },
    });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    renderWithQuery(<ProjectsPage />);
    const drawer = await screen.findByTestId('project-drawer');
    fireEvent.click(within(drawer).getByText('删除项目'));
    await waitFor(() => expect(screen.getByText('已删除项目')).toBeTruthy());
    expect(confirm).toHaveBeenCalledWith(projectDeleteQuestion('融资'));
    expect(bridge.calls.find((call) => call.name === 'delete_project')?.args).toEqual({ id: 7 });
    expect(window.location.pathname + window.location.search).toBe('/projects');
    confirm.mockRestore();
  });
});

describe('ProjectEditor', { timeout: 20_000 }, () => {
  it('refuses a blank name and sends the defaults with a name alone', async () => {
    const bridge = installFakeBridge({
      list_tags: page([]),
      list_persons: page([]),
      list_organizations: page([]),
      create_project: ({ payload }: { payload?: { name: string } }) => ({
        data: view(3, payload?.name ?? '', 'lead'),
        persistence: 'committed',
        warnings: [],
      }),
    } as never);
    const onSuccess = vi.fn();
    renderWithQuery(<ProjectEditor open project={null} profile={null} onClose={vi.fn()} onSuccess={onSuccess} onError={vi.fn()} />);
    expect(await screen.findByText('暂无标签。')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('例如：A 轮融资机会'), { target: { value: '   ' } });
    fireEvent.click(screen.getByText('保存项目'));
    expect((await screen.findByRole('alert')).textContent).toBe('项目名称不能为空。');
    expect(bridge.calls.some((call) => call.name === 'create_project')).toBe(false);
    fireEvent.change(screen.getByPlaceholderText('例如：A 轮融资机会'), { target: { value: ' 新机会 ' } });
    fireEvent.click(screen.getByText('保存项目'));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledWith(expect.objectContaining({ id: 3 }), '已创建项目'));
    expect(bridge.calls.find((call) => call.name === 'create_project')?.args).toEqual({
      payload: {
        name: '新机会',
        category: '销售机会',
        status: 'lead',
        priority: 3,
        description: null,
        notes: null,
        start_at: null,
        expected_close_at: null,
        tag_ids: [],
        people: [],
        organizations: [],
      },
    });
  });
});
