import { act, fireEvent, screen, within } from '@testing-library/react';
import { renderWithQuery } from '../../../test/queryRender';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../test/fakeBridge';
import { renderInEnglish, stopEnglish } from '../../../test/inEnglish';
import { QueryClientProvider } from '@tanstack/react-query';
import { testQueryClient } from '../../../test/queryRender';
import { personListQuery, NO_FILTERS } from '../hooks/usePersonList';
import { PersonsPage } from './PersonsPage';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  stopEnglish();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function summary(id: number, name: string) {
  return {
    id, entity_id: `e-${id}`, name, avatar: null, nickname: null, phone: null, wechat: null, email: null, telegram: null,
    whatsapp: null, social_accounts: [], city: null, organization_id: null, title: null, relationship_type: null,
    is_starred: false, importance: 3, last_contact_at: null, next_follow_up_at: null, created_at: null, updated_at: null,
    organization: null, tags: [],
  };
}

function view(id: number, name: string, changes: Record<string, unknown> = {}) {
  return {
    ...summary(id, name), closeness: 3, trust_level: 3, source: null, notes: null, preferences: null, cautions: null,
    birthday: null, anniversary: null, tag_ids: [], ...changes,
  };
}

function profile(id: number, name: string) {
  return {
    person: view(id, name), organization: null, tags: [], relationships: [], recent_interactions: [], pending_reminders: [],
    related_projects: [], archives: [],
    stats: { relationship_count: 0, interaction_count: 0, pending_reminder_count: 0, archive_count: 0, project_count: 0, active_project_count: 0 },
  };
}

const EMPTY_PAGE = { items: [], total: 0, limit: 300, offset: 0 };

function install(persons: Array<ReturnType<typeof summary>>, total = persons.length, extra: Record<string, unknown> = {}): FakeBridge {
  return installFakeBridge({
    list_persons: () => ({ items: persons, total, limit: 20, offset: 0 }),
    list_organizations: EMPTY_PAGE,
    list_tags: EMPTY_PAGE,
    list_relationship_types: EMPTY_PAGE,
    ...extra,
  });
}

async function settle(ms = 200): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function listCalls(bridge: FakeBridge): unknown[] {
  return bridge.calls.filter((call) => call.name === 'list_persons').map((call) => call.args['query']);
}

describe('personListQuery', () => {
  it.each([
    [NO_FILTERS, 1, 20, { limit: 20, offset: 0 }],
    [{ ...NO_FILTERS, q: ' 张 ', city: ' 上海', staleOnly: true }, 3, 20, { q: ' 张 ', city: ' 上海', stale_only: true, limit: 20, offset: 40 }],
    [{ ...NO_FILTERS, organizationId: '4', minImportance: '5', tagId: '9' }, 2, 50, { organization_id: 4, min_importance: 5, tag_id: 9, limit: 50, offset: 50 }],
  ])('%j page %i by %i', (filters, page, size, query) => {
    expect(personListQuery(filters, page, size)).toEqual(query);
  });
});

describe('PersonsPage', { timeout: 20_000 }, () => {
  it('sends one list request 180 ms after the last keystroke, from offset 0', async () => {
    const bridge = install([summary(1, '张三')], 45);
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    expect(screen.getByText('张三')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '2' }));
    await settle();
    expect(listCalls(bridge).at(-1)).toEqual({ limit: 20, offset: 20 });
    bridge.calls.length = 0;
    const search = screen.getByPlaceholderText('搜索姓名、昵称、手机、微信、邮箱、备注');
    for (const text of ['张', '张三', '张三 ']) {
      fireEvent.change(search, { target: { value: text } });
      await settle(100);
    }
    await settle(180);
    expect(listCalls(bridge)).toEqual([{ q: '张三 ', limit: 20, offset: 0 }]);
  });

  it('clears the search with "清空搜索" and lists everyone again', async () => {
    const bridge = install([summary(1, '张三')], 1);
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    expect(screen.queryByRole('button', { name: '清空搜索' })).toBeNull();
    const search = screen.getByPlaceholderText('搜索姓名、昵称、手机、微信、邮箱、备注') as HTMLInputElement;
    fireEvent.change(search, { target: { value: '张' } });
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '清空搜索' }));
    await settle();
    expect(search.value).toBe('');
    expect(listCalls(bridge)).toContainEqual({ q: '张', limit: 20, offset: 0 });
    expect(screen.getByText('张三')).toBeTruthy();
    expect(screen.queryByRole('button', { name: '清空搜索' })).toBeNull();
  });

  it('shows a failed detail read in the banner and reads again when the person is opened again', async () => {
    let readable = false;
    const bridge = install([summary(5, '王五')], 1, {
      get_person_profile: () => {
        if (!readable) throw { code: 'internal', message: '档案无法读取。', retryable: false };
        return profile(5, '王五');
      },
    });
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    const row = document.querySelector('[data-person-id="5"]') as HTMLElement;
    fireEvent.click(row);
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('档案无法读取。');
    expect(screen.queryByRole('dialog')).toBeNull();
    readable = true;
    fireEvent.click(row);
    await settle();
    expect(screen.getByRole('dialog', { name: '王五' })).toBeTruthy();
    expect(bridge.calls.filter((call) => call.name === 'get_person_profile')).toHaveLength(2);
  });

  it('pages 45 people by 20 and falls back to page 1 when a filter leaves 5', async () => {
    let total = 45;
    const bridge = install([], 45, {
      list_persons: (args: Record<string, unknown>) => {
        const query = args['query'] as { offset: number };
        const count = Math.max(0, Math.min(20, total - query.offset));
        return { items: Array.from({ length: count }, (_, i) => summary(query.offset + i + 1, `人${query.offset + i + 1}`)), total, limit: 20, offset: query.offset };
      },
    });
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '3' }));
    await settle();
    expect(screen.getByText('显示 41-45，共 45 人')).toBeTruthy();
    expect(listCalls(bridge).at(-1)).toEqual({ limit: 20, offset: 40 });
    total = 5;
    fireEvent.change(screen.getByPlaceholderText('城市筛选'), { target: { value: '杭州' } });
    await settle();
    expect(listCalls(bridge).at(-1)).toEqual({ city: '杭州', limit: 20, offset: 0 });
    await settle();
    expect(screen.getByText('显示 1-5，共 5 人')).toBeTruthy();
  });

  it('follows focus=stale and new=true from the address', async () => {
    const bridge = install([]);
    window.history.replaceState(null, '', '/persons?focus=stale&new=true');
    renderWithQuery(<PersonsPage />);
    await settle();
    expect(listCalls(bridge).at(-1)).toEqual({ stale_only: true, limit: 20, offset: 0 });
    expect(screen.getByText('近期未联系')).toBeTruthy();
    expect(screen.getByRole('heading', { name: '新增人物' })).toBeTruthy();
    expect(window.location.pathname + window.location.search).toBe('/persons');
    await settle();
    expect(screen.getByText('没有符合条件的人物')).toBeTruthy();
  });

  it('edits a person: a cleared phone is sent as null and cleared', async () => {
    const bridge = install([summary(5, '王五')], 1, {
      get_person: view(5, '王五', { phone: '138' }),
      update_person: (args: Record<string, unknown>) => ({ data: view(5, '王五'), persistence: 'committed', warnings: [], payload: args['payload'] }),
      get_person_profile: profile(5, '王五'),
      create_relationship: (args: Record<string, unknown>) => ({ data: { id: 1, ...(args['payload'] as object) }, persistence: 'committed', warnings: [] }),
    });
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '编辑人物' }));
    await settle();
    const dialog = screen.getByRole('dialog', { name: '编辑人物' });
    fireEvent.change(within(dialog).getByPlaceholderText('手机号码'), { target: { value: ' ' } });
    expect(within(dialog).getByText('有未保存的修改')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: '保存修改' }));
    await settle();
    const update = bridge.calls.find((call) => call.name === 'update_person');
    expect(update?.args['id']).toBe(5);
    const payload = update?.args['payload'] as { phone: unknown; clear_fields: string[] };
    expect(payload.phone).toBeNull();
    expect(payload.clear_fields).toContain('phone');
    expect(bridge.calls.filter((call) => call.name === 'create_relationship')).toHaveLength(0);
  });

  it('keeps an edited phone over a city changed elsewhere, shows the notice and sends only the phone', async () => {
    let stored = view(5, '王五', { phone: '138', city: '杭州' });
    const bridge = install([summary(5, '王五')], 1, {
      get_person: () => stored,
      update_person: (args: Record<string, unknown>) => ({ data: { ...stored, ...(args['payload'] as object) }, persistence: 'committed', warnings: [] }),
      get_person_profile: profile(5, '王五'),
    });
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '编辑人物' }));
    await settle();
    const dialog = screen.getByRole('dialog', { name: '编辑人物' });
    fireEvent.change(within(dialog).getByPlaceholderText('手机号码'), { target: { value: '139' } });
    stored = view(5, '王五', { phone: '138', city: '上海' });
    act(() => bridge.emit('domain-invalidated', { domains: ['persons'] }));
    await settle(800);
    expect(within(dialog).getByText('这条记录已在其他地方更新。')).toBeTruthy();
    expect((within(dialog).getByPlaceholderText('手机号码') as HTMLInputElement).value).toBe('139');
    fireEvent.click(within(dialog).getByRole('button', { name: '保存修改' }));
    await settle();
    expect(bridge.calls.find((call) => call.name === 'update_person')?.args['payload']).toEqual({ name: '', phone: '139', clear_fields: [] });
  });

  it('sends nothing for an unchanged person form and says so', async () => {
    const bridge = install([summary(5, '王五')], 1, { get_person: view(5, '王五', { phone: '138' }) });
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '编辑人物' }));
    await settle();
    const dialog = screen.getByRole('dialog', { name: '编辑人物' });
    fireEvent.click(within(dialog).getByRole('button', { name: '保存修改' }));
    await settle();
    expect(within(dialog).getByText('没有需要保存的修改。')).toBeTruthy();
    expect(bridge.calls.some((call) => call.name === 'update_person')).toBe(false);
  });

  it('applies the bulk dialog: the batch first, then one relationship per pair, counting what was written', async () => {
    const bridge = install([summary(1, '甲'), summary(2, '乙')], 2, {
      batch_update_persons: { data: { requested: 2, updated: 2, skipped: 0 }, persistence: 'committed', warnings: [] },
      create_relationship: (args: Record<string, unknown>) => {
        const payload = args['payload'] as { source_person_id: number };
        if (payload.source_person_id === 2) throw { code: 'internal', message: '人物不存在。', retryable: false };
        return { data: { id: 9 }, persistence: 'committed', warnings: [] };
      },
    });
    window.history.replaceState(null, '', '/persons');
    renderWithQuery(<PersonsPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '选择当前页' }));
    expect(screen.getByText('已选择 2 位')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '批量修改' }));
    await settle();
    const dialog = screen.getByRole('dialog', { name: '批量操作人物' });
    fireEvent.click(within(dialog).getByRole('button', { name: '应用修改' }));
    expect(within(dialog).getByText('请选择要执行的批量操作。')).toBeTruthy();
    fireEvent.change(within(dialog).getByLabelText('城市'), { target: { value: ' 杭州 ' } });
    // the related person comes from the search-only picker
    bridge.answers.set('list_persons', () => ({ items: [summary(3, '丙')], total: 1, limit: 20, offset: 0 }));
    fireEvent.change(within(dialog).getByPlaceholderText('搜索人物姓名、职位或组织'), { target: { value: '丙' } });
    await settle();
    fireEvent.click(within(dialog).getByText('丙'));
    fireEvent.click(within(dialog).getByRole('button', { name: '应用修改' }));
    await settle();
    const batch = bridge.calls.find((call) => call.name === 'batch_update_persons');
    expect(batch?.args['payload']).toEqual({ person_ids: [1, 2], city: '杭州' });
    const links = bridge.calls.filter((call) => call.name === 'create_relationship').map((call) => call.args['payload']);
    expect(links).toEqual([
      { source_person_id: 1, target_person_id: 3, relation_type: '认识', strength: 3, direction: 'undirected', notes: null },
      { source_person_id: 2, target_person_id: 3, relation_type: '认识', strength: 3, direction: 'undirected', notes: null },
    ]);
    expect(screen.getByText('批量修改完成：处理 2 位，跳过 0 位。新建关系 1 条。')).toBeTruthy();
    expect(screen.getByText('1 条关系未能建立：人物不存在。')).toBeTruthy();
    expect(screen.getByText('已选择 0 位')).toBeTruthy();
  });
  // The files of two of three chosen persons cannot be read: the batch skips them, and the page
  // says which and why, by the names it listed them with.
  it.each([
    ['in Chinese', false, '批量修改完成：处理 1 位，跳过 2 位。', '以下人物的文件无法读取，已跳过：甲、丙'],
    ['in English', true, 'Batch edit complete: 1 processed, 2 skipped.', 'Skipped because their files cannot be read: 甲, 丙'],
  ])('says which persons a batch skipped because their files cannot be read, %s', async (_label, english, done, skipped) => {
    install([summary(1, '甲'), summary(2, '乙'), summary(3, '丙')], 3, {
      batch_update_persons: { data: { requested: 3, updated: 1, skipped: 2, unreadable_ids: [1, 3] }, persistence: 'committed', warnings: [] },
    });
    window.history.replaceState(null, '', '/persons');
    if (english) {
      await renderInEnglish(
        <QueryClientProvider client={testQueryClient()}>
          <PersonsPage />
        </QueryClientProvider>,
      );
    } else {
      renderWithQuery(<PersonsPage />);
    }
    await settle();
    fireEvent.click(screen.getByRole('button', { name: english ? 'Select this page' : '选择当前页' }));
    fireEvent.click(screen.getByRole('button', { name: english ? 'Batch edit' : '批量修改' }));
    await settle();
    const dialog = screen.getByRole('dialog');
    fireEvent.change(within(dialog).getByLabelText(english ? 'City' : '城市'), { target: { value: '杭州' } });
    fireEvent.click(within(dialog).getByRole('button', { name: english ? 'Apply changes' : '应用修改' }));
    await settle();
    expect(screen.getByText(done)).toBeTruthy();
    expect(screen.getAllByRole('alert').map((alert) => alert.textContent)).toEqual([skipped]);
  });
});
