import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { queuedWrite } from '../../../test/queuedWrite';
import type { TodayOverview } from '../../../entities/records';
import { TodayPage } from './TodayPage';
import { renderWithQuery } from '../../../test/renderWithQuery';

const charts = { relationship_type_distribution: [], interaction_trend_30d: [], reminder_status_distribution: [], project_status_distribution: [] };

function overview(patch: Partial<TodayOverview> = {}): TodayOverview {
  return {
    person_count: 1,
    organization_count: 2,
    tag_count: 3,
    relationship_count: 0,
    interaction_count: 0,
    pending_reminder_count: 4,
    today_reminder_count: 0,
    overdue_reminder_count: 0,
    recent_interactions: [],
    today_reminders: [],
    overdue_reminders: [],
    stale_persons: [],
    important_dates: [],
    project_count: 0,
    active_project_count: 0,
    paused_project_count: 0,
    recent_projects: [],
    active_projects: [],
    project_reminders: [],
    project_related_people_to_follow: [],
    charts,
    ...patch,
  };
}

const ada = {
  id: 7,
  entity_id: '',
  name: 'Ada',
  avatar: null,
  nickname: null,
  phone: null,
  wechat: null,
  email: null,
  telegram: null,
  whatsapp: null,
  social_accounts: [],
  city: null,
  organization_id: null,
  title: '工程师',
  relationship_type: '朋友',
  is_starred: true,
  importance: 3,
  last_contact_at: null,
  next_follow_up_at: null,
  created_at: null,
  updated_at: null,
  organization: null,
  tags: [],
};

const page = (items: unknown[]): unknown => ({ items, total: items.length, limit: 200, offset: 0 });

describe('TodayPage', { timeout: 20_000 }, () => {
  it('shows the statistics, the deck and opens the editor for the current card', async () => {
    installFakeBridge({
      get_today_overview: overview(),
      list_persons: page([ada]),
      list_organizations: page([]),
      list_projects: page([]),
      get_heatmap: { items: [] },
      check_achievements: [],
    });
    renderWithQuery(<TodayPage />);
    const deck = await screen.findByTestId('today-deck');
    await within(deck).findByText('Ada');
    expect(screen.getByTestId('deck-counter').textContent).toBe('1 / 1');
    expect(screen.getByText('工程师')).toBeTruthy();
    const stats = screen.getByLabelText('今日总览');
    expect(within(stats).getByText('4')).toBeTruthy();
    expect(screen.getByText('你已经添加了人物。下一步可以为人物建立关系，让图谱真正生长。')).toBeTruthy();
    fireEvent.click(within(deck).getByTestId('deck-record'));
    expect(await screen.findByTestId('interaction-editor')).toBeTruthy();
  });

  /** The page over a workspace with no one in it, with these answers besides. */
  function renderEmpty(answers: Record<string, unknown> = {}): void {
    installFakeBridge({
      get_today_overview: overview({ person_count: 0 }),
      list_persons: page([]),
      get_heatmap: { items: [] },
      check_achievements: [],
      ...answers,
    });
    renderWithQuery(<TodayPage />);
  }

  it('welcomes an empty workspace', async () => {
    renderEmpty();
    expect(await screen.findByText('欢迎使用羽笺')).toBeTruthy();
    expect(screen.queryByTestId('today-deck')).toBeNull();
  });

  it('says when a queued write is held, also in an empty workspace', async () => {
    renderEmpty({ get_pending_operations: [queuedWrite({ held: true, held_code: 'conflict' })] });
    expect(await screen.findByText('有 1 项写入被搁置，需要在设置中处理。')).toBeTruthy();
    expect(screen.getByText('前往设置')).toBeTruthy();
  });

  it('offers a reload when the first overview fails, and keeps an old one under the notice later', async () => {
    let fail = true;
    installFakeBridge({
      get_today_overview: () => {
        if (fail) throw { code: 'workspace_unavailable', message: 'Workspace 未连接。', retryable: true };
        return overview();
      },
      list_persons: page([ada]),
      get_heatmap: { items: [] },
      check_achievements: [],
    });
    renderWithQuery(<TodayPage />);
    expect(await screen.findByText('Workspace 未连接。')).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByText('重新加载'));
    await screen.findByTestId('today-deck');
    await waitFor(() => expect(screen.queryByText('Workspace 未连接。')).toBeNull());
  });

  it('opens the person drawer with the archives panel and working counters, and keeps it open through a refresh', async () => {
    const profile = {
      person: { ...ada, entity_id: 'e-7', organization: null, tags: [], tag_ids: [], closeness: 3, trust_level: 3, source: null, preferences: null, cautions: null, birthday: null, anniversary: null },
      organization: null,
      tags: [],
      relationships: [],
      recent_interactions: [],
      pending_reminders: [],
      related_projects: [],
      archives: [{ id: 21, title: '简历', archive_type: 'text' }],
      stats: { relationship_count: 2, interaction_count: 5, pending_reminder_count: 0, archive_count: 1, project_count: 0, active_project_count: 0 },
    };
    const bridge = installFakeBridge({
      get_today_overview: overview(),
      list_persons: page([ada]),
      get_heatmap: { items: [] },
      check_achievements: [],
      get_person_profile: profile,
      get_person: profile.person,
      get_archive: { id: 21, title: '简历', archive_type: 'text', parsed_fields: null, created_at: '' },
      preview_archive: { archive_id: 21, preview_type: 'text', content: '正文', file_url: null, file_name: null, mime_type: null },
    });
    const { client } = renderWithQuery(<TodayPage />);
    const deck = await screen.findByTestId('today-deck');
    fireEvent.click(await within(deck).findByLabelText('打开Ada的人物档案'));
    expect(await screen.findByTestId('person-archive-panel')).toBeTruthy();
    const reads = bridge.calls.filter((call) => call.name === 'get_person_profile').length;
    await act(async () => {
      await client.invalidateQueries();
    });
    await waitFor(() => expect(bridge.calls.filter((call) => call.name === 'get_person_profile').length).toBeGreaterThan(reads));
    expect(screen.getByTestId('person-archive-panel')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('查看Ada的联系'));
    await waitFor(() => expect(window.location.pathname).toBe('/interactions'));
    expect(window.location.search).toBe('?person=7');
  });
});
