import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import i18next from 'i18next';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AVAILABLE_STATUS, installFakeBridge } from '../../../test/fakeBridge';
import { renderInEnglish, stopEnglish } from '../../../test/inEnglish';
import { queuedWrite } from '../../../test/queuedWrite';
import type { PendingOperationView } from '../../../shell/bridge';
import { AppProviders } from '../../../app/AppProviders';
import { createQueryClient } from '../../../app/queryClient';
import { hasUnsavedEditor } from '../../../shell/forms/unsavedEditors';
import { THEME_STORAGE_KEY } from '../../../shell/theme/theme';
import { pageReload } from '../../../shell/ui/pageReload';
import { normalizeWorkspaceStatus } from '../../../entities/workspace';
import { SettingsDialog } from './SettingsDialog';
import { formatLastSync } from './settingsText';
import { errorText } from '../../../shell/ui/errorText';

const updatePanel = { busy: false };
function FakeUpdatePanel({ onBusyChange }: { onBusyChange: (busy: boolean) => void }): null {
  useEffect(() => onBusyChange(updatePanel.busy), [onBusyChange]);
  return null;
}
const fakeUpdatePanel = (onBusyChange: (busy: boolean) => void): JSX.Element => <FakeUpdatePanel onBusyChange={onBusyChange} />;

function renderSettings(onClose = vi.fn()): { onClose: ReturnType<typeof vi.fn>; rerender: (open: boolean) => void } {
  const client = createQueryClient();
  const view = (open: boolean): JSX.Element => (
    <AppProviders client={client}>
      <SettingsDialog open={open} onClose={onClose} updatePanel={fakeUpdatePanel} />
    </AppProviders>
  );
  const { rerender } = render(view(true));
  return { onClose, rerender: (open) => rerender(view(open)) };
}

/** Settings' switch, in its create step: the step's dialog. */
async function openCreateStep(): Promise<HTMLElement> {
  await screen.findByText('已连接');
  fireEvent.click(screen.getByText('切换仓库'));
  fireEvent.click(await screen.findByText('选择名称与保存位置'));
  return screen.findByRole('dialog', { name: '创建新仓库' });
}

const pending = (id: string): PendingOperationView =>
  queuedWrite({ created_at: '2024-01-01T00:00:00Z', entity_id: id, expected_revision: null, operation_id: `op-${id}` });

let reload: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  updatePanel.busy = false;
  reload = vi.spyOn(pageReload, 'reload').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('settings texts', () => {
  it.each([
    [null, '尚未同步'],
    ['', '尚未同步'],
    ['yesterday', 'yesterday'],
  ])('formatLastSync(%j) → %s', (value, text) => {
    expect(formatLastSync(value)).toBe(text);
  });

  it('formats a real time in the page locale', () => {
    expect(formatLastSync('2024-01-15T08:30:00Z')).toBe(new Date('2024-01-15T08:30:00Z').toLocaleString('zh-CN'));
  });

  it.each([
    ['the page\'s own error', new Error('当前功能需要在羽笺桌面应用中运行。'), '当前功能需要在羽笺桌面应用中运行。'],
    ['a native error object', { code: 'conflict', message: '待提交操作与当前 Workspace 版本冲突。', retryable: false }, '待提交操作与当前 Workspace 版本冲突。'],
    ['a plain text rejection', '仓库路径不是文件夹。', '仓库路径不是文件夹。'],
    ['nothing useful', 42, '操作失败，请稍后重试。'],
  ])('errorText of %s', (_label, failure, text) => {
    expect(errorText(failure)).toBe(text);
  });
});

describe('SettingsDialog', () => {
  it('shows the defaults without a status and refuses the folder actions', async () => {
    renderSettings();
    expect(await screen.findByText('当前功能需要在羽笺桌面应用中运行。')).toBeTruthy();
    expect(screen.getByTestId('workspace-path').textContent).toBe('尚未设置');
    expect(screen.getByText('未连接')).toBeTruthy();
    expect(screen.getByTestId('pending-count').textContent).toBe('待写入：0');
    expect(screen.getByTestId('last-sync').textContent).toBe('最近同步：尚未同步');
    expect((screen.getByTitle('重新扫描仓库') as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByText('在文件管理器中显示').closest('button') as HTMLButtonElement).disabled).toBe(true);
  });

  it('shows the real number of queued writes', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [pending('a'), pending('b')] });
    renderSettings();
    await waitFor(() => expect(screen.getByTestId('pending-count').textContent).toBe('待写入：2'));
    expect(screen.getByText('已连接')).toBeTruthy();
    expect(screen.getByTestId('workspace-path').getAttribute('title')).toBe(AVAILABLE_STATUS.path);
  });

  it('rescans and reports it', async () => {
    const bridge = installFakeBridge({
      get_workspace_status: AVAILABLE_STATUS,
      rescan_workspace: { ...AVAILABLE_STATUS, path: '/rescanned' },
      get_pending_operations: [],
    });
    renderSettings();
    await screen.findByText('已连接');
    fireEvent.click(screen.getByTitle('重新扫描仓库'));
    expect(await screen.findByText('仓库重新扫描完成。')).toBeTruthy();
    expect(screen.getByTestId('workspace-path').textContent).toBe('/rescanned');
    expect(bridge.calls.filter((call) => call.name === 'rescan_workspace')).toHaveLength(1);
  });

  it('shows a native failure by its message', async () => {
    installFakeBridge({
      get_workspace_status: AVAILABLE_STATUS,
      get_pending_operations: [],
      open_workspace_in_finder: () => {
        throw { code: 'workspace_unavailable', message: 'Workspace 未连接。', retryable: true };
      },
    });
    renderSettings();
    await screen.findByText('已连接');
    fireEvent.click(screen.getByText('在文件管理器中显示'));
    expect(await screen.findByText('Workspace 未连接。')).toBeTruthy();
  });

  it('creates a workspace with a trimmed name and reloads the page afterwards', async () => {
    const bridge = installFakeBridge({
      get_workspace_status: AVAILABLE_STATUS,
      get_pending_operations: [],
      create_workspace: (args: Record<string, unknown>) => ({
        data: { ...AVAILABLE_STATUS, path: `${String(args['parentPath'])}/${String(args['name'])}` },
        persistence: 'committed',
        warnings: [],
      }),
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('C:\\Users\\me\\');
    renderSettings();
    const dialog = await openCreateStep();
    const create = within(dialog).getByText('创建并切换').closest('button') as HTMLButtonElement;
    const nameField = within(dialog).getByRole('textbox') as HTMLInputElement;
    expect(nameField.value).toBe('羽笺');
    fireEvent.change(nameField, { target: { value: '   ' } });
    fireEvent.click(within(dialog).getByText('选择一个文件夹（也可以是同步文件夹）'));
    expect(await within(dialog).findByText('C:\\Users\\me\\')).toBeTruthy();
    expect(create.disabled).toBe(true);
    fireEvent.change(nameField, { target: { value: '  新仓库 ' } });
    expect(within(dialog).getByText('C:\\Users\\me/新仓库')).toBeTruthy();
    vi.useFakeTimers({ shouldAdvanceTime: true });
    fireEvent.click(create);
    expect(await screen.findByText('数据仓库已创建：C:\\Users\\me\\/新仓库')).toBeTruthy();
    expect(bridge.calls.find((call) => call.name === 'create_workspace')?.args).toEqual({
      parentPath: 'C:\\Users\\me\\',
      name: '新仓库',
    });
    expect(reload).not.toHaveBeenCalled();
    await act(async () => {
      vi.advanceTimersByTime(900);
    });
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('in English titles both folder choosers in English', async () => {
    const bridge = installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [] });
    await i18next.changeLanguage('en');
    try {
      renderSettings();
      const dialog = await openCreateStep();
      fireEvent.click(within(dialog).getByText('选择一个文件夹（也可以是同步文件夹）'));
      await waitFor(() => expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledWith({ title: 'Choose where to save the Quillory vault' }));
      fireEvent.click(within(dialog).getByText('返回'));
      fireEvent.click(await screen.findByText('选择羽笺文件夹'));
      await waitFor(() => expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledWith({ title: 'Open an existing Quillory data vault' }));
    } finally {
      await i18next.changeLanguage('zh-CN');
    }
  });

  it('counts a name typed into the create form as unsaved while the form shows it', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [] });
    renderSettings();
    const dialog = await openCreateStep();
    expect(hasUnsavedEditor()).toBe(false);
    fireEvent.change(within(dialog).getByRole('textbox'), { target: { value: '家人' } });
    await waitFor(() => expect(hasUnsavedEditor()).toBe(true));
    fireEvent.click(within(dialog).getByText('返回'));
    await waitFor(() => expect(hasUnsavedEditor()).toBe(false));
  });

  it('opens a previewed workspace and reloads 900 ms later', async () => {
    const bridge = installFakeBridge({
      get_workspace_status: AVAILABLE_STATUS,
      get_pending_operations: [],
      preview_workspace: { path: '/other', workspace_id: 'w', format_version: 1, created_at: null, counts: { person: 4, archive: 1 } },
      open_workspace: { data: { ...AVAILABLE_STATUS, path: '/other' }, persistence: 'committed', warnings: [] },
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('/other');
    renderSettings();
    await screen.findByText('已连接');
    fireEvent.click(screen.getByText('切换仓库'));
    fireEvent.click(await screen.findByText('选择羽笺文件夹'));
    const dialog = await screen.findByRole('dialog', { name: '打开数据仓库' });
    expect(within(dialog).getByText('人物：').parentElement?.textContent).toBe('人物：4');
    expect(within(dialog).getByText('组织：').parentElement?.textContent).toBe('组织：0');
    vi.useFakeTimers({ shouldAdvanceTime: true });
    fireEvent.click(within(dialog).getByText('打开仓库'));
    expect(await screen.findByText('仓库已打开，应用正在重新加载本地索引。')).toBeTruthy();
    await act(async () => {
      vi.advanceTimersByTime(900);
    });
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('refuses to close while an update step runs', async () => {
    updatePanel.busy = true;
    const { onClose } = renderSettings();
    await screen.findByRole('heading', { name: '设置' });
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.click(screen.getByLabelText('关闭'));
    fireEvent.click(screen.getByLabelText('关闭背景'));
    expect(onClose).not.toHaveBeenCalled();
  });

  it('applies and stores the theme, and switches the language', async () => {
    renderSettings();
    await screen.findByRole('heading', { name: '设置' });
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe('light');
    fireEvent.click(screen.getByText('深色'));
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe('dark');
    fireEvent.click(screen.getByText('English'));
    await waitFor(() => expect(i18next.language).toBe('en'));
    expect(window.localStorage.getItem('quillory-language')).toBe('en');
  });

  it('clears its messages when it closes', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [], rescan_workspace: AVAILABLE_STATUS });
    const { rerender } = renderSettings();
    await screen.findByText('已连接');
    fireEvent.click(screen.getByTitle('重新扫描仓库'));
    await screen.findByText('仓库重新扫描完成。');
    rerender(false);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    rerender(true);
    await screen.findByText('已连接');
    expect(screen.queryByText('仓库重新扫描完成。')).toBeNull();
  });

  it('keeps the time of a successful rescan as the last sync', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [], rescan_workspace: AVAILABLE_STATUS });
    renderSettings();
    await screen.findByText('已连接');
    expect(screen.getByTestId('last-sync').textContent).toBe('最近同步：尚未同步');
    fireEvent.click(screen.getByTitle('重新扫描仓库'));
    await screen.findByText('仓库重新扫描完成。');
    expect(screen.getByTestId('last-sync').textContent).not.toContain('尚未同步');
    expect(screen.getByTestId('last-sync').textContent).toMatch(/^最近同步：\d{4}/);
  });

  it('reports a rescan of a vanished workspace as the failure it is', async () => {
    const gone = { ...AVAILABLE_STATUS, available: false, workspace_id: null, last_error: '工作区不可访问：No such file or directory (os error 2)' };
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [], rescan_workspace: gone });
    renderSettings();
    await screen.findByText('已连接');
    fireEvent.click(screen.getByTitle('重新扫描仓库'));
    expect((await screen.findAllByText(gone.last_error)).length).toBeGreaterThan(0);
    expect(screen.queryByText('仓库重新扫描完成。')).toBeNull();
    expect(screen.getByText('未连接')).toBeTruthy();
    expect(screen.getByTestId('last-sync').textContent).toBe('最近同步：尚未同步');
  });

  // The count and the list under it are one thing: they are called by one word.
  it('calls the queued writes by one word in their count and over their list, in both languages', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [pending('a'), pending('b')] });
    const { unmount } = render(
      <AppProviders client={createQueryClient()}>
        <SettingsDialog open onClose={vi.fn()} updatePanel={fakeUpdatePanel} />
      </AppProviders>,
    );
    // The count's label without its colon, the list's heading and the list's name.
    const words = (root: HTMLElement): string[] => {
      const list = within(root).queryByTestId('pending-writes');
      const count = within(root).queryByTestId('pending-count')?.firstElementChild?.textContent ?? '';
      return [count.replace(/[：:]$/, ''), list?.querySelector('h4')?.textContent ?? '', list?.getAttribute('aria-label') ?? ''];
    };
    await waitFor(() => expect(words(document.body)).toEqual(['待写入', '待写入', '待写入']));
    unmount();

    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [pending('a'), pending('b')] });
    let root = document.body;
    await act(async () => {
      root = await renderInEnglish(
        <AppProviders client={createQueryClient()}>
          <SettingsDialog open onClose={vi.fn()} updatePanel={fakeUpdatePanel} />
        </AppProviders>,
      );
    });
    try {
      await waitFor(() => expect(words(root)).toEqual(['Pending writes', 'Pending writes', 'Pending writes']));
    } finally {
      stopEnglish();
      await act(() => i18next.changeLanguage('zh-CN'));
    }
  });

  it('counts the queued writes also while the workspace cannot be reached', async () => {
    const gone = { ...AVAILABLE_STATUS, available: false, last_error: '工作区不可访问：x' };
    installFakeBridge({ get_workspace_status: gone, get_pending_operations: [pending('a'), pending('b'), pending('c')] });
    renderSettings();
    await waitFor(() => expect(screen.getByTestId('pending-count').textContent).toBe('待写入：3'));
    expect(screen.getByText('未连接')).toBeTruthy();
  });

  it('follows the status the main view watches', async () => {
    installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [] });
    const client = createQueryClient();
    const view = (live: Record<string, unknown>): JSX.Element => (
      <AppProviders client={client}>
        <SettingsDialog open onClose={vi.fn()} liveStatus={normalizeWorkspaceStatus(live)} updatePanel={fakeUpdatePanel} />
      </AppProviders>
    );
    const { rerender } = render(view(AVAILABLE_STATUS));
    await screen.findByText('已连接');
    rerender(view({ ...AVAILABLE_STATUS, available: false, last_error: '工作区不可访问：gone' }));
    expect(await screen.findByText('未连接')).toBeTruthy();
    expect(screen.getByText('工作区不可访问：gone')).toBeTruthy();
  });

  it('shows a failed choice inside the switch dialog, with the next step', async () => {
    const bridge = installFakeBridge({
      get_workspace_status: AVAILABLE_STATUS,
      get_pending_operations: [],
      preview_workspace: () => {
        throw { code: 'internal', message: '无法读取工作区清单，确认路径是否包含有效的羽笺仓库。', retryable: false };
      },
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('/not-a-vault');
    renderSettings();
    await screen.findByText('已连接');
    fireEvent.click(screen.getByText('切换仓库'));
    fireEvent.click(await screen.findByText('选择羽笺文件夹'));
    const dialog = await screen.findByRole('dialog', { name: '切换仓库' });
    expect((await within(dialog).findByRole('alert')).textContent).toBe('无法读取工作区清单，确认路径是否包含有效的羽笺仓库。');
    fireEvent.click(within(dialog).getByText('选择其他文件夹'));
    await waitFor(() => expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledTimes(2));
  });

  it('offers to open a folder that already holds a workspace instead of creating one', async () => {
    const bridge = installFakeBridge({
      get_workspace_status: AVAILABLE_STATUS,
      get_pending_operations: [],
      create_workspace: () => {
        throw { code: 'validation', message: '该文件夹已经是羽笺仓库，请直接打开它。', retryable: false };
      },
      preview_workspace: (args: Record<string, unknown>) => ({ path: args['path'], workspace_id: 'w', format_version: 1, created_at: null, counts: {} }),
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('/home/u');
    renderSettings();
    const dialog = await openCreateStep();
    fireEvent.click(within(dialog).getByText('选择一个文件夹（也可以是同步文件夹）'));
    await within(dialog).findByText('/home/u');
    fireEvent.click(within(dialog).getByText('创建并切换'));
    expect((await within(dialog).findByRole('alert')).textContent).toBe('该文件夹已经是羽笺仓库，请直接打开它。');
    fireEvent.click(within(dialog).getByText('改为打开它'));
    const open = await screen.findByRole('dialog', { name: '打开数据仓库' });
    expect(within(open).getByText('/home/u/羽笺')).toBeTruthy();
    expect(bridge.calls.find((call) => call.name === 'preview_workspace')?.args).toEqual({ path: '/home/u/羽笺' });
  });

  it('outside the desktop shell refuses a save location inside the switch dialog', async () => {
    renderSettings();
    await screen.findByRole('heading', { name: '设置' });
    fireEvent.click(screen.getByText('切换仓库'));
    fireEvent.click(await screen.findByText('选择名称与保存位置'));
    const dialog = await screen.findByRole('dialog', { name: '创建新仓库' });
    fireEvent.click(within(dialog).getByText('选择一个文件夹（也可以是同步文件夹）'));
    expect((await within(dialog).findByRole('alert')).textContent).toBe('请在羽笺桌面应用中选择保存位置。');
  });

  it('in English starts a new workspace as "Quillory", marks the chosen language and spaces its labels', async () => {
    await i18next.changeLanguage('en');
    try {
      installFakeBridge({ get_workspace_status: AVAILABLE_STATUS, get_pending_operations: [] });
      renderSettings();
      await screen.findByText('已连接');
      expect(screen.getByTestId('pending-count').textContent).toBe('待写入： 0');
      expect(screen.getByText('English').closest('button')?.classList.contains('is-active')).toBe(true);
      expect(screen.getByText('简体中文').closest('button')?.classList.contains('is-active')).toBe(false);
      fireEvent.click(screen.getByText('切换仓库'));
      fireEvent.click(await screen.findByText('选择名称与保存位置'));
      const dialog = await screen.findByRole('dialog', { name: '创建新仓库' });
      expect((within(dialog).getByRole('textbox') as HTMLInputElement).value).toBe('Quillory');
      fireEvent.click(screen.getByText('简体中文'));
      await waitFor(() => expect((within(dialog).getByRole('textbox') as HTMLInputElement).value).toBe('羽笺'));
    } finally {
      await i18next.changeLanguage('zh-CN');
    }
  });
});
