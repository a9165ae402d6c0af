import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import i18next from 'i18next';
import { describe, expect, it, vi } from 'vitest';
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
    fireEvent.click(screen.getByText('选择本机或 iCloud Drive 文件夹'));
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
    fireEvent.click(screen.getByText('选择本机或 iCloud Drive 文件夹'));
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
    const props = renderSetup({ unavailablePath: '/old', connectionError: '无法读取数据仓库状态。' });
    expect(screen.getByText('/old')).toBeTruthy();
    fireEvent.click(screen.getByText('重新连接'));
    expect(props.onRetry).toHaveBeenCalledTimes(1);
  });
});
