import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import i18next from 'i18next';
import { act } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { hasUnsavedEditor } from '../../../shell/forms/unsavedEditors';
import { installFakeBridge } from '../../../test/fakeBridge';
import { WorkspaceSetupScreen } from './WorkspaceSetupScreen';

function renderSetup(overrides: { unavailablePath?: string; connectionError?: string } = {}) {
  const props = { unavailablePath: null, connectionError: null, onComplete: vi.fn(), onRetry: vi.fn(), ...overrides };
  render(<WorkspaceSetupScreen {...props} />);
  return props;
}

function nameField(): HTMLInputElement {
  return screen.getByRole('textbox') as HTMLInputElement;
}

describe('WorkspaceSetupScreen', () => {
  it('renames a default name with the language and leaves a typed one alone', async () => {
    renderSetup();
    fireEvent.click(screen.getByText('创建新仓库'));
    expect(nameField().value).toBe('羽笺');
    fireEvent.click(screen.getByText('English'));
    await waitFor(() => expect(nameField().value).toBe('Quillory'));
    expect(window.localStorage.getItem('quillory-language')).toBe('en');
    // in English the Chinese button reads in English; "English" reads the same in both
    fireEvent.click(screen.getByText('Simplified Chinese'));
    await waitFor(() => expect(nameField().value).toBe('羽笺'));
    fireEvent.change(nameField(), { target: { value: '家人' } });
    fireEvent.click(screen.getByText('English'));
    await waitFor(() => expect(i18next.language).toBe('en'));
    expect(nameField().value).toBe('家人');
  });

  it('refuses to choose folders outside the desktop shell', async () => {
    renderSetup();
    fireEvent.click(screen.getByText('创建新仓库'));
    fireEvent.click(screen.getByText('选择一个文件夹（也可以是同步文件夹）'));
    expect((await screen.findByRole('alert')).textContent).toBe('请在羽笺桌面应用中选择保存位置。');
    fireEvent.click(screen.getByTitle('返回'));
    fireEvent.click(screen.getByText('打开已有仓库'));
    expect((await screen.findByRole('alert')).textContent).toBe('请在羽笺桌面应用中选择仓库。');
  });

  it('creates in the chosen place and shows a native failure by its message', async () => {
    const bridge = installFakeBridge({
      create_workspace: () => {
        throw { code: 'validation', message: '目标文件夹已存在。', retryable: false };
      },
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('D:\\data\\');
    const props = renderSetup();
    fireEvent.click(screen.getByText('创建新仓库'));
    const create = screen.getByText('创建并进入').closest('button') as HTMLButtonElement;
    expect(create.disabled).toBe(true);
    fireEvent.click(screen.getByText('选择一个文件夹（也可以是同步文件夹）'));
    expect(await screen.findByText('D:\\data/羽笺')).toBeTruthy();
    expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledWith({ title: '选择羽笺仓库的保存位置' });
    fireEvent.click(create);
    expect((await screen.findByRole('alert')).textContent).toBe('目标文件夹已存在。');
    expect(props.onComplete).not.toHaveBeenCalled();
  });

  it('previews an existing workspace, counting missing kinds as 0, and opens it', async () => {
    const bridge = installFakeBridge({
      preview_workspace: { path: '/w', workspace_id: 'w', format_version: 1, created_at: null, counts: { person: 5 } },
      open_workspace: { data: { configured: true, available: true, path: '/w' }, persistence: 'committed', warnings: [] },
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('/w');
    const props = renderSetup();
    fireEvent.click(screen.getByText('打开已有仓库'));
    await screen.findByText('/w');
    const counts = Array.from(document.querySelectorAll('[data-count]')).map((node) => node.textContent);
    expect(counts).toEqual(['人物 5', '关系 0', '往来 0', '附件 0']);
    fireEvent.click(screen.getByText('打开仓库'));
    await waitFor(() => expect(props.onComplete).toHaveBeenCalledTimes(1));
    expect(props.onComplete.mock.calls[0]?.[0]).toMatchObject({ available: true, path: '/w', pending_count: 0 });
  });

  it('keeps only the header when the folder dialog is cancelled', async () => {
    installFakeBridge();
    renderSetup();
    fireEvent.click(screen.getByText('打开已有仓库'));
    await waitFor(() => expect(screen.queryByText('正在读取仓库')).toBeNull());
    expect(screen.getByRole('heading', { name: '打开已有仓库' })).toBeTruthy();
    expect(screen.queryByText('打开仓库')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows the notices and retries', () => {
    const props = renderSetup({ connectionError: '无法读取数据仓库状态。' });
    fireEvent.click(screen.getByText('重新连接'));
    expect(props.onRetry).toHaveBeenCalledTimes(1);
  });

  it('in English starts with the English default name', async () => {
    await i18next.changeLanguage('en');
    try {
      renderSetup();
      fireEvent.click(screen.getByText('Create new vault'));
      expect(nameField().value).toBe('Quillory');
      expect(screen.getByText('English').closest('button')?.classList.contains('is-active')).toBe(true);
    } finally {
      await i18next.changeLanguage('zh-CN');
    }
  });

  it('in English titles both folder choosers in English', async () => {
    const bridge = installFakeBridge({});
    await i18next.changeLanguage('en');
    try {
      renderSetup();
      fireEvent.click(screen.getByText('Create new vault'));
      fireEvent.click(screen.getByText('Choose a folder (a synced one works too)'));
      await waitFor(() => expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledWith({ title: 'Choose where to save the Quillory vault' }));
      fireEvent.click(screen.getByTitle('Back'));
      fireEvent.click(screen.getByText('Open existing vault'));
      await waitFor(() => expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledWith({ title: 'Choose an existing Quillory vault' }));
    } finally {
      await i18next.changeLanguage('zh-CN');
    }
  });

  it('counts a typed name as unsaved while the create step shows it, and a default one not', async () => {
    renderSetup();
    fireEvent.click(screen.getByText('创建新仓库'));
    expect(hasUnsavedEditor()).toBe(false);
    fireEvent.change(nameField(), { target: { value: '家人' } });
    await waitFor(() => expect(hasUnsavedEditor()).toBe(true));
    fireEvent.click(screen.getByTitle('返回'));
    await waitFor(() => expect(hasUnsavedEditor()).toBe(false));
  });

  it('offers to choose another folder after a failed create, and to open a folder that is already a workspace', async () => {
    let answer: unknown = { code: 'internal', message: '无法创建仓库目录：Permission denied (os error 13)', retryable: false };
    const bridge = installFakeBridge({
      create_workspace: () => {
        throw answer;
      },
      preview_workspace: (args: Record<string, unknown>) => ({ path: args['path'], workspace_id: 'w', format_version: 1, created_at: null, counts: {} }),
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('/srv');
    renderSetup();
    fireEvent.click(screen.getByText('创建新仓库'));
    fireEvent.click(screen.getByText('选择一个文件夹（也可以是同步文件夹）'));
    await screen.findByText('/srv');
    fireEvent.click(screen.getByText('创建并进入'));
    expect((await screen.findByRole('alert')).textContent).toBe('无法创建仓库目录：Permission denied (os error 13)');
    fireEvent.click(screen.getByText('选择其他文件夹'));
    await waitFor(() => expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledTimes(2));

    answer = { code: 'validation', message: '该文件夹已经是羽笺仓库，请直接打开它。', retryable: false };
    fireEvent.click(screen.getByText('创建并进入'));
    fireEvent.click(await screen.findByText('改为打开它'));
    expect(await screen.findByText('/srv/羽笺')).toBeTruthy();
    expect(screen.getByRole('heading', { name: '打开已有仓库' })).toBeTruthy();
    expect(screen.getByText('打开仓库')).toBeTruthy();
  });

  it('offers another folder when the chosen one is no workspace', async () => {
    const bridge = installFakeBridge({
      preview_workspace: () => {
        throw { code: 'internal', message: '无法读取工作区清单，确认路径是否包含有效的羽笺仓库。', retryable: false };
      },
    });
    vi.mocked(bridge.pickFolder).mockResolvedValue('/tmp/x');
    renderSetup();
    fireEvent.click(screen.getByText('打开已有仓库'));
    expect((await screen.findByRole('alert')).textContent).toBe('无法读取工作区清单，确认路径是否包含有效的羽笺仓库。');
    fireEvent.click(screen.getByText('选择其他文件夹'));
    await waitFor(() => expect(vi.mocked(bridge.pickFolder)).toHaveBeenCalledTimes(2));
  });

  it('reconnects a remembered workspace that is back, by retry or by itself', async () => {
    const gone = { configured: true, available: false, path: '/old', last_error: '工作区不可访问：gone' };
    const back = { configured: true, available: true, path: '/old' };
    const bridge = installFakeBridge({
      get_workspace_status: gone,
      open_workspace: () => {
        throw { code: 'workspace_unavailable', message: '工作区不可访问：No such file or directory (os error 2)', retryable: true };
      },
    });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const props = renderSetup({ unavailablePath: '/old' });
    expect(screen.getByText('/old')).toBeTruthy();
    // retry now: the folder is still gone, and the screen says why
    fireEvent.click(screen.getByText('重新连接'));
    expect((await screen.findByRole('alert')).textContent).toBe('工作区不可访问：No such file or directory (os error 2)');
    expect(bridge.calls.find((call) => call.name === 'open_workspace')?.args).toEqual({ path: '/old' });
    expect(props.onComplete).not.toHaveBeenCalled();
    // then the folder comes back, and the screen notices by itself when the native side says so
    try {
      await waitFor(() => expect([...bridge.listeners.values()].map((l) => l.event)).toContain('workspace-status-changed'));
      bridge.answers.set('get_workspace_status', () => back);
      act(() => bridge.emit('workspace-status-changed', { available: true, last_error: null, path: '/old' }));
      await waitFor(() => expect(props.onComplete).toHaveBeenCalledTimes(1));
      expect(props.onComplete.mock.calls[0]?.[0]).toMatchObject({ available: true, path: '/old' });
    } finally {
      vi.useRealTimers();
    }
  });

  it('asks for the status only on the slow fallback beat when no event comes', async () => {
    const gone = { configured: true, available: false, path: '/old', last_error: '工作区不可访问：gone' };
    const bridge = installFakeBridge({ get_workspace_status: gone });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const props = renderSetup({ unavailablePath: '/old' });
      const statusReads = (): number => bridge.calls.filter((call) => call.name === 'get_workspace_status').length;
      await act(async () => {
        vi.advanceTimersByTime(10_000);
      });
      expect(statusReads()).toBe(0);
      bridge.answers.set('get_workspace_status', () => ({ configured: true, available: true, path: '/old' }));
      await act(async () => {
        vi.advanceTimersByTime(20_100);
      });
      expect(statusReads()).toBe(1);
      await waitFor(() => expect(props.onComplete).toHaveBeenCalledTimes(1));
    } finally {
      vi.useRealTimers();
    }
  });
});
