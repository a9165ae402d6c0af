import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AVAILABLE_STATUS, installFakeBridge } from '../test/fakeBridge';
import { DESKTOP_UNAVAILABLE_SENTENCE, unwrapMutationResult } from '../shell/bridge';
import { ONBOARDING_STORAGE_KEY, SHORTCUT_HINT_STORAGE_KEY } from '../features/onboarding';
import { App } from './App';
import { translateText } from '../shell/i18n/language';
import { AppProviders } from './AppProviders';
import { useNavigationStore } from '../shell/navigation/navigationStore';
import { createQueryClient } from './queryClient';
import { readKey } from '../shell/query/domainKeys';

const failingTags = vi.hoisted(() => ({ fail: false }));
vi.mock('../features/people', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../features/people')>()),
  TagsPage: () => {
    if (failingTags.fail) throw new Error('标签详情加载失败。');
    return <h1>标签管理</h1>;
  },
}));

function renderApp(): ReturnType<typeof createQueryClient> {
  const client = createQueryClient();
  render(
    <AppProviders client={client}>
      <App />
    </AppProviders>,
  );
  return client;
}

function listenedEvents(bridge: ReturnType<typeof installFakeBridge>): string[] {
  return [...bridge.listeners.values()].map((listener) => listener.event).sort();
}

function quietAids(): void {
  window.localStorage.setItem(ONBOARDING_STORAGE_KEY, 'true');
  window.localStorage.setItem(SHORTCUT_HINT_STORAGE_KEY, 'true');
}

/** The main view on the 我 page, its form loaded. */
async function renderProfile(): Promise<void> {
  installFakeBridge({
    get_workspace_status: AVAILABLE_STATUS,
    get_owner_profile: { id: 1, name: '我', avatar: null, title: null, bio: null, city: null, phone: null, email: null },
    get_achievements: { items: [] },
  });
  window.history.replaceState(null, '', '/profile');
  renderApp();
  await screen.findByRole('heading', { name: '个人档案' });
}

beforeEach(() => {
  useNavigationStore.setState({ activeRoute: 'today', graphFocus: null, searchQuery: '' });
  failingTags.fail = false;
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('choosing the view', () => {
  it('outside the desktop shell shows setup with the guard sentence and listens to nothing', async () => {
    renderApp();
    expect(await screen.findByText(DESKTOP_UNAVAILABLE_SENTENCE)).toBeTruthy();
    expect(screen.getByText('重新连接')).toBeTruthy();
    expect(document.title).toBe('羽笺');
  });

  it('shows the connecting screen until the status comes, then the main view at /today', async () => {
    let answer: (value: unknown) => void = () => undefined;
    const bridge = installFakeBridge({ get_workspace_status: () => new Promise((resolve) => (answer = resolve)) });
    quietAids();
    window.history.replaceState(null, '', '/');
    renderApp();
    expect(screen.getByText('正在连接工作区')).toBeTruthy();
    await act(async () => answer(AVAILABLE_STATUS));
    expect(await screen.findByRole('heading', { name: '今日' })).toBeTruthy();
    expect(window.location.pathname).toBe('/today');
    await waitFor(() => expect(listenedEvents(bridge)).toEqual(['domain-invalidated', 'persistence-changed', 'workspace-status-changed']));
    expect(bridge.setTitle).toHaveBeenCalledWith('羽笺');
  });

  /** The main view asked for with this status of the workspace, not an available one. */
  async function renderUnavailable(status: { configured: boolean; path: string | null }): Promise<void> {
    installFakeBridge({ get_workspace_status: { ...status, available: false, last_error: null, device_id: 'd', entity_counts: {}, workspace_id: null } });
    renderApp();
    expect(await screen.findByText('选择你的羽笺仓库')).toBeTruthy();
  }

  it('a configured workspace that is not available shows setup with its folder', async () => {
    await renderUnavailable({ configured: true, path: '/old/羽笺' });
    expect(screen.getByText('原仓库暂时不可用：')).toBeTruthy();
    expect(screen.getByText('/old/羽笺')).toBeTruthy();
    expect(screen.queryByTestId('unavailable-reason')).toBeNull();
  });

  it('no workspace yet shows setup without a folder', async () => {
    await renderUnavailable({ configured: false, path: null });
    expect(screen.queryByText('原仓库暂时不可用：')).toBeNull();
    expect(screen.queryByTestId('unavailable-reason')).toBeNull();
  });

  it('names the reason on the start screen, as it does over the pages, when the folder was replaced before a reload', async () => {
    installFakeBridge({
      get_workspace_status: { configured: true, available: false, path: '/old/羽笺', last_error: '工作区文件夹已被替换。', device_id: 'd', entity_counts: {}, workspace_id: null },
    });
    renderApp();
    expect(await screen.findByText('选择你的羽笺仓库')).toBeTruthy();
    expect(screen.getByText('/old/羽笺')).toBeTruthy();
    expect(screen.getByTestId('unavailable-reason').textContent).toBe('工作区文件夹已被替换。');
    // The page's translator gives the reason its English as it gives every native text.
    await i18next.changeLanguage('en');
    expect(translateText('工作区文件夹已被替换。')).toBe('The workspace folder was replaced.');
    await i18next.changeLanguage('zh-CN');
  });

  it('a retry after a failed read shows the connecting screen again until the answer', async () => {
    const bridge = installFakeBridge({
      get_workspace_status: () => {
        throw { code: 'internal', message: '服务锁异常：poisoned', retryable: false };
      },
    });
    quietAids();
    renderApp();
    expect(await screen.findByText('服务锁异常：poisoned')).toBeTruthy();
    bridge.answers.set('get_workspace_status', () => AVAILABLE_STATUS);
    fireEvent.click(screen.getByText('重新连接'));
    expect(await screen.findByRole('heading', { name: '今日' })).toBeTruthy();
  });
});

describe('in the main view', () => {
  beforeEach(() => {
    quietAids();
  });

  it('reads again, in one batch, the queries made of a kind that a domain-invalidated event names', async () => {
    const bridge = installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    const client = renderApp();
    await screen.findByRole('heading', { name: '今日' });
    await waitFor(() => expect(bridge.listeners.size).toBe(3));
    const persons = readKey('list_persons', { q: '' });
    const graph = readKey('get_graph', null);
    const owner = readKey('get_owner_profile', null);
    for (const key of [persons, graph, owner]) client.setQueryData(key, 1);
    const invalidate = vi.spyOn(client, 'invalidateQueries');
    act(() => bridge.emit('domain-invalidated', { domains: ['people', 'persons'] }));
    act(() => bridge.emit('domain-invalidated', { domains: ['tags'] }));
    await waitFor(() => expect(invalidate).toHaveBeenCalledTimes(1));
    const stale = (key: readonly unknown[]): boolean | undefined => client.getQueryState(key)?.isInvalidated;
    expect([stale(persons), stale(graph), stale(owner)]).toEqual([true, true, false]);
    invalidate.mockClear();
    act(() => bridge.emit('persistence-changed', { committed: [], still_pending: [] }));
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([['pending-operations']]);
  });

  it('ends its listeners when it goes away', async () => {
    const bridge = installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    const client = createQueryClient();
    const { unmount } = render(
      <AppProviders client={client}>
        <App />
      </AppProviders>,
    );
    await screen.findByRole('heading', { name: '今日' });
    await waitFor(() => expect(bridge.listeners.size).toBe(3));
    unmount();
    expect(bridge.listeners.size).toBe(0);
  });

  /** The notice the main view shows for a save the native side answered as queued, with these warnings. */
  async function noticeOfQueuedSave(data: unknown, warnings: Array<{ code: string; message: string }>): Promise<HTMLElement> {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    act(() => {
      unwrapMutationResult({ data, persistence: 'pending_workspace', operation_id: 'op-1', warnings });
    });
    return screen.findByRole('status');
  }

  it('shows a queued write as a warning notice', async () => {
    const notice = await noticeOfQueuedSave({ id: 1 }, [{ code: 'workspace_write_pending', message: 'Workspace 暂不可写，修改已排队。' }]);
    expect(notice.textContent).toContain('Workspace 暂不可写，修改已排队。');
    expect(notice.getAttribute('data-tone')).toBe('warning');
  });

  it('says that a save waits behind a held write rather than that the folder is away', async () => {
    const notice = await noticeOfQueuedSave({ requested: 2 }, [
      { code: 'workspace_write_held', message: '已保存在本机，排在此记录一项被搁置的写入之后；请在设置中处理那项写入。' },
      { code: 'workspace_write_pending', message: '已在本机保存 2 项操作，将在 Workspace 恢复可写后自动重试。' },
    ]);
    expect(notice.textContent).toContain('已保存在本机，排在此记录一项被搁置的写入之后；请在设置中处理那项写入。');
    expect(notice.textContent).not.toContain('恢复可写');
  });

  it('navigates by sidebar and by number keys, pushing one entry each', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    window.history.replaceState(null, '', '/today');
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    const before = window.history.length;
    fireEvent.click(screen.getByText('往来'));
    expect(await screen.findByRole('heading', { name: '往来' })).toBeTruthy();
    fireEvent.keyDown(window, { key: '3' });
    expect(await screen.findByRole('heading', { name: '脉络' })).toBeTruthy();
    expect(window.location.pathname).toBe('/graph');
    expect(window.history.length).toBe(before + 2);
  });

  it('follows back and forward on a focused graph without adding entries', async () => {
    const empty = { nodes: [], edges: [] };
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_graph: empty, get_ego_graph: empty });
    window.history.replaceState(null, '', '/graph?focus=p-9&depth=2');
    const before = window.history.length;
    renderApp();
    await screen.findByRole('heading', { name: '脉络' });
    expect(useNavigationStore.getState().graphFocus).toEqual({ nodeId: 'p-9', depth: 2 });
    expect(window.history.length).toBe(before);
    // as if the user went elsewhere and came back with the browser's back button
    window.history.replaceState(null, '', '/today');
    act(() => window.dispatchEvent(new PopStateEvent('popstate')));
    expect(await screen.findByRole('heading', { name: '今日' })).toBeTruthy();
    window.history.replaceState(null, '', '/graph?focus=p-9&depth=2');
    act(() => window.dispatchEvent(new PopStateEvent('popstate')));
    expect(await screen.findByRole('heading', { name: '脉络' })).toBeTruthy();
    expect(useNavigationStore.getState().graphFocus).toEqual({ nodeId: 'p-9', depth: 2 });
    expect(window.history.length).toBe(before);
  });

  it('Escape closes only the topmost of two open dialogs', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    fireEvent.click(screen.getByText('设置'));
    // The key "i" opens nothing behind an open dialog; the top bar's button is what opens it here.
    fireEvent.click(screen.getByText('快速记录'));
    await waitFor(() => expect(screen.getAllByRole('dialog')).toHaveLength(2));
    fireEvent.keyDown(document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('heading', { name: '记录联系' })).toBeNull());
    expect(screen.getByRole('heading', { name: '设置' })).toBeTruthy();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('behind the open quick log, with the focus off its fields, the single keys open and move nothing', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    window.history.replaceState(null, '', '/today');
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    fireEvent.click(screen.getByText('快速记录'));
    const title = await screen.findByRole('heading', { name: '记录联系' });
    fireEvent.change(screen.getByPlaceholderText('可为空，保存时自动生成'), { target: { value: '周末一起爬山' } });
    fireEvent.click(title);
    for (const key of ['5', 'n', 'r']) fireEvent.keyDown(document.body, { key });
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(window.location.pathname).toBe('/today');
    expect(useNavigationStore.getState().activeRoute).toBe('today');
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect((screen.getByPlaceholderText('可为空，保存时自动生成') as HTMLInputElement).value).toBe('周末一起爬山');
  });

  it.each([
    ['the sidebar', () => fireEvent.click(screen.getByText('今日'))],
    ['a number key', () => fireEvent.keyDown(document.body, { key: '1' })],
    ['the new-person key', () => fireEvent.keyDown(document.body, { key: 'n' })],
  ])('leaving the 我 page with typed text through %s asks first; declined, the page and the text stay', async (_way, leave) => {
    await renderProfile();
    const city = await waitFor(() => {
      const field = document.querySelector('[name="city"]') as HTMLInputElement;
      expect(field.readOnly).toBe(false);
      return field;
    });
    fireEvent.change(city, { target: { value: '杭州' } });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    leave();
    expect(confirm).toHaveBeenCalledWith('修改尚未保存。离开此页会丢失这些修改，确定离开吗？');
    expect(window.location.pathname).toBe('/profile');
    expect((document.querySelector('[name="city"]') as HTMLInputElement).value).toBe('杭州');
    confirm.mockReturnValue(true);
    leave();
    await waitFor(() => expect(window.location.pathname).not.toBe('/profile'));
    expect(screen.queryByRole('heading', { name: '个人档案' })).toBeNull();
  });

  it('moving about the 我 page without typed text asks nothing', async () => {
    await renderProfile();
    const confirm = vi.spyOn(window, 'confirm');
    fireEvent.click(screen.getByText('今日'));
    expect(await screen.findByRole('heading', { name: '今日' })).toBeTruthy();
    expect(confirm).not.toHaveBeenCalled();
  });

  it('opens Settings on the page-wide event', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    act(() => {
      window.dispatchEvent(new Event('quillory:open-settings'));
    });
    expect(await screen.findByRole('heading', { name: '设置' })).toBeTruthy();
  });

  it('sets the window title in the page language', async () => {
    const bridge = installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    await act(async () => {
      await i18next.changeLanguage('en');
    });
    await waitFor(() => expect(bridge.setTitle).toHaveBeenLastCalledWith('Quillory'));
  });

  it('contains a failing page in its boundary and mounts it afresh on a later visit', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    failingTags.fail = true;
    window.history.replaceState(null, '', '/tags');
    renderApp();
    expect(await screen.findByText('页面加载失败')).toBeTruthy();
    expect(screen.getByText('标签详情加载失败。')).toBeTruthy();
    // the layout still works
    expect(screen.getByText('相识')).toBeTruthy();
    failingTags.fail = false;
    fireEvent.click(screen.getByText('返回总览'));
    expect(await screen.findByRole('heading', { name: '今日' })).toBeTruthy();
    expect(window.location.pathname).toBe('/today');
    act(() => useNavigationStore.getState().setActiveRoute('tags'));
    expect(await screen.findByRole('heading', { name: '标签管理' })).toBeTruthy();
  });

  it('the new-person shortcut opens the directory with its request', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    fireEvent.keyDown(window, { key: 'n' });
    await screen.findByRole('heading', { name: '相识' });
    expect(await screen.findByRole('heading', { name: '新增人物' })).toBeTruthy();
    expect(window.location.pathname + window.location.search).toBe('/persons');
  });

  it('Ctrl+K focuses the top bar search field', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    expect(document.activeElement?.hasAttribute('data-global-search')).toBe(true);
  });

  it("Ctrl+K focuses the page's own search field where the top bar has none, and nothing under a dialog", async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [] });
    renderApp();
    await screen.findByRole('heading', { name: '今日' });
    fireEvent.keyDown(window, { key: '3' });
    await screen.findByRole('heading', { name: '脉络' });
    expect(document.querySelector('[data-global-search]')).toBeNull();
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    expect(document.activeElement).toBe(screen.getByPlaceholderText('搜索人物、组织、标签'));
    (document.activeElement as HTMLElement).blur();
    window.dispatchEvent(new Event('quillory:open-settings'));
    await screen.findByRole('dialog', { name: '设置' });
    fireEvent.keyDown(document.body, { key: 'k', ctrlKey: true });
    expect(document.activeElement).not.toBe(screen.getByPlaceholderText('搜索人物、组织、标签'));
  });
});

describe('a workspace that goes away', () => {
  beforeEach(() => {
    quietAids();
  });

  it('shows as disconnected over the pages, offers retry and the switch, and clears when it is back', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const gone = { ...AVAILABLE_STATUS, available: false, workspace_id: null, last_error: '工作区不可访问：No such file or directory (os error 2)' };
      const bridge = installFakeBridge({
        get_workspace_status: AVAILABLE_STATUS,
        get_pending_operations: [],
        open_workspace: () => {
          throw { code: 'workspace_unavailable', message: '工作区不可访问：still gone', retryable: true };
        },
      });
      renderApp();
      await screen.findByRole('heading', { name: '今日' });
      await act(async () => undefined);
      expect(screen.queryByTestId('workspace-disconnected')).toBeNull();

      // the native side says the folder went away; the page asks for the status then, not on a beat
      bridge.answers.set('get_workspace_status', () => gone);
      await act(async () => {
        vi.advanceTimersByTime(3_100);
      });
      expect(screen.queryByTestId('workspace-disconnected')).toBeNull();
      act(() => bridge.emit('workspace-status-changed', { available: false, last_error: gone.last_error, path: gone.path }));
      const notice = await screen.findByTestId('workspace-disconnected');
      expect(within(notice).getByText(gone.last_error)).toBeTruthy();
      // still the main view, not the setup screen
      expect(screen.getByRole('heading', { name: '今日' })).toBeTruthy();

      fireEvent.click(within(notice).getByText('重新连接'));
      expect((await within(notice).findByRole('alert')).textContent).toBe('工作区不可访问：still gone');

      fireEvent.click(within(notice).getByText('切换仓库'));
      expect(await screen.findByRole('dialog', { name: '切换仓库' })).toBeTruthy();
      expect(screen.getAllByText('未连接').length).toBeGreaterThan(0);

      // an announcement missed: the slow fallback check still notices the return
      bridge.answers.set('get_workspace_status', () => AVAILABLE_STATUS);
      await act(async () => {
        vi.advanceTimersByTime(30_100);
      });
      await waitFor(() => expect(screen.queryByTestId('workspace-disconnected')).toBeNull());
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('first-use aids', () => {
  it('open the tour after half a second and the hint after two seconds', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS });
    renderApp();
    expect(await screen.findByText('1 / 4')).toBeTruthy();
    expect(screen.getByText('欢迎来到羽笺')).toBeTruthy();
    fireEvent.click(screen.getByText('开始探索'));
    expect(screen.getByText('2 / 4')).toBeTruthy();
    expect(useNavigationStore.getState().activeRoute).toBe('today');
    fireEvent.click(screen.getByText('跳过'));
    expect(screen.queryByText('2 / 4')).toBeNull();
    expect(window.localStorage.getItem(ONBOARDING_STORAGE_KEY)).toBe('true');
    expect(await screen.findByText('Ctrl+K')).toBeTruthy();
  });

  it('stay away while no workspace is available', async () => {
    installFakeBridge({ get_workspace_status: { configured: false, available: false } });
    renderApp();
    await screen.findByText('选择你的羽笺仓库');
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 700));
    });
    expect(screen.queryByText('1 / 4')).toBeNull();
    expect(window.localStorage.getItem(ONBOARDING_STORAGE_KEY)).toBeNull();
  });
});
