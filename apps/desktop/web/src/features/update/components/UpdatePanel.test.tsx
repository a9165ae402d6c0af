import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../test/fakeBridge';
import type { CommandArgs } from '../../../shell/bridge';
import { UpdatePanel } from './UpdatePanel';
import { DOWNLOAD_PROGRESS_EVENT, UPDATE_CHECK_TIMEOUT_MS, UPDATE_DOWNLOAD_TIMEOUT_MS } from '../api/updaterShell';

const OFFER = {
  rid: 7,
  currentVersion: '1.0.0',
  version: '1.1.0',
  date: '2025-03-01T12:00:00Z',
  body: '修复同步问题\n<b>不是标记</b>',
};

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

let consoleError: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
});

function button(name: string): HTMLButtonElement {
  return screen.getByRole('button', { name }) as HTMLButtonElement;
}

function callsOf(bridge: FakeBridge, name: string): CommandArgs[] {
  return bridge.calls.filter((call) => call.name === name).map((call) => call.args);
}

/** A shell whose download waits for the test: it hands out the channel and the answer. */
function scriptedShell(extra: Record<string, unknown> = {}) {
  const download = { answer: deferred<number>(), channel: 0 };
  const bridge = installFakeBridge({
    'app:version': '1.0.0',
    'updater:check': () => ({ ...OFFER }),
    'updater:download': (args: CommandArgs) => {
      download.channel = args.channel as number;
      return download.answer.promise;
    },
    'resources:close': null,
    ...extra,
  });
  const send = (event: string, data?: unknown, channel = download.channel): void =>
    act(() => bridge.emit(DOWNLOAD_PROGRESS_EVENT, { channel, event, ...(data === undefined ? {} : { data }) }));
  return { bridge, download, send };
}

async function reachOffer(): Promise<void> {
  await waitFor(() => expect(screen.getByTestId('update-version').textContent).toBe('1.0.0'));
  fireEvent.click(button('检查更新'));
  await screen.findByText('发现新版本 1.1.0');
}

describe('UpdatePanel', () => {
  it('runs through check, download, a failed install, "重新安装", and "稍后"', async () => {
    const install = vi
      .fn()
      .mockRejectedValueOnce('无法安装更新：无法替换程序文件：Read-only file system (os error 30)')
      .mockResolvedValueOnce(null);
    const { bridge, download, send } = scriptedShell({
      'updater:install': install,
      'process:restart': () => {
        throw 'spawn failed';
      },
    });
    const busy = vi.fn();
    render(<UpdatePanel onBusyChange={busy} />);
    expect(screen.getByTestId('update-version').textContent).toBe('—');
    await reachOffer();

    expect(callsOf(bridge, 'updater:check')).toEqual([{ timeout: UPDATE_CHECK_TIMEOUT_MS }]);
    expect(screen.getByText('1.0.0 → 1.1.0 · 2025年3月1日')).toBeTruthy();
    // The notes are text: line breaks kept, markup shown as written.
    const notes = screen.getByTestId('update-notes');
    expect(notes.textContent).toBe('修复同步问题\n<b>不是标记</b>');
    expect(notes.querySelector('b')).toBeNull();

    fireEvent.click(button('下载更新'));
    await waitFor(() => expect(download.channel).toBeGreaterThan(0));
    expect(callsOf(bridge, 'updater:download')).toEqual([
      { rid: 7, channel: download.channel, timeout: UPDATE_DOWNLOAD_TIMEOUT_MS },
    ]);
    expect(button('检查更新').disabled).toBe(true);
    expect(busy).toHaveBeenLastCalledWith(true);

    send('Started', { contentLength: 2048 });
    send('Progress', { chunkLength: 1024 });
    send('Progress', { chunkLength: 0 });
    send('Progress', { chunkLength: -5 });
    send('Progress', { chunkLength: 'many' });
    send('Progress', {});
    send('Progress', { chunkLength: 4096 }, download.channel + 100); // another download's event
    expect(screen.getByText('正在下载并验证签名')).toBeTruthy();
    expect(screen.getByText('1.00 KB / 2.00 KB（50%）')).toBeTruthy();
    expect(screen.getByTestId('update-bar').style.width).toBe('50%');
    send('Progress', { chunkLength: 3072 });
    expect(screen.getByText('4.00 KB / 2.00 KB（100%）')).toBeTruthy();
    send('Finished');
    await act(async () => download.answer.resolve(9));

    expect(await screen.findByText('下载完成，更新包签名验证通过。')).toBeTruthy();
    expect(busy).toHaveBeenLastCalledWith(false);
    fireEvent.click(button('安装更新'));
    expect(await screen.findByText('更新安装失败，请重试或前往官网手动下载安装。')).toBeTruthy();
    expect(consoleError).toHaveBeenCalledWith(
      'Quillory updater installation failed',
      '无法安装更新：无法替换程序文件：Read-only file system (os error 30)',
    );
    expect(screen.getByText('下载完成，更新包签名验证通过。')).toBeTruthy();

    fireEvent.click(button('重新安装'));
    expect(await screen.findByText('更新已安装，重启后生效。')).toBeTruthy();
    expect(callsOf(bridge, 'updater:install')).toEqual([
      { rid: 7, packageRid: 9 },
      { rid: 7, packageRid: 9 },
    ]);
    expect(screen.queryByRole('alert')).toBeNull();

    fireEvent.click(button('立即重启'));
    expect(await screen.findByText('更新已安装，但羽笺无法自动重启。请手动退出并重新打开。')).toBeTruthy();
    expect(consoleError).toHaveBeenCalledWith('Quillory relaunch failed', 'spawn failed');
    expect(button('重试重启')).toBeTruthy();

    fireEvent.click(button('稍后'));
    expect(screen.queryByTestId('update-offer')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByTestId('update-version').textContent).toBe('1.0.0');
    await waitFor(() => expect(callsOf(bridge, 'resources:close')).toEqual([{ rid: 7 }]));
    expect(button('检查更新').disabled).toBe(false);
  }, 20_000);

  it('says so when nothing newer is offered', async () => {
    installFakeBridge({ 'app:version': '1.0.0', 'updater:check': null });
    render(<UpdatePanel />);
    await waitFor(() => expect(screen.getByTestId('update-version').textContent).toBe('1.0.0'));
    fireEvent.click(button('检查更新'));
    expect(await screen.findByText('当前已是最新版本。')).toBeTruthy();
    expect(button('检查更新').disabled).toBe(false);
    expect(screen.queryByTestId('update-offer')).toBeNull();
  });

  it('shows only the check error when the check fails or times out', async () => {
    installFakeBridge({
      'app:version': '1.0.0',
      'updater:check': () => {
        throw '无法获取更新信息：请求超时（15000 毫秒）';
      },
    });
    render(<UpdatePanel />);
    fireEvent.click(button('检查更新'));
    // a service that is not there is a neutral notice, not a red error
    const notice = await screen.findByRole('status');
    expect(notice.textContent).toBe('更新服务暂未启用或暂时不可用。');
    expect(notice.classList.contains('notice-neutral')).toBe(true);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByTestId('update-offer')).toBeNull();
    expect(consoleError).toHaveBeenCalledWith('Quillory updater check failed', '无法获取更新信息：请求超时（15000 毫秒）');
  });

  it('keeps "—" and fails every check outside the desktop shell', async () => {
    render(<UpdatePanel />);
    fireEvent.click(button('检查更新'));
    expect((await screen.findByRole('status')).textContent).toBe('更新服务暂未启用或暂时不可用。');
    expect(screen.getByTestId('update-version').textContent).toBe('—');
    expect(consoleError).toHaveBeenCalledWith('Quillory version lookup failed', expect.any(Error));
  });

  it('counts a download of unknown size without a percentage', async () => {
    const { download, send } = scriptedShell();
    render(<UpdatePanel />);
    await reachOffer();
    fireEvent.click(button('下载更新'));
    await waitFor(() => expect(download.channel).toBeGreaterThan(0));
    send('Started', { contentLength: null });
    send('Progress', { chunkLength: 1536 });
    expect(screen.getByText('已下载 1.50 KB')).toBeTruthy();
    expect(screen.getByTestId('update-bar-pulse')).toBeTruthy();
    await act(async () => download.answer.reject('无法下载更新包：请求超时（600000 毫秒）'));
    expect((await screen.findByRole('alert')).textContent).toBe('更新包下载或签名验证失败，请重新下载。');
    expect(button('重新下载')).toBeTruthy();
    expect(screen.getByText('发现新版本 1.1.0')).toBeTruthy();
  });

  it('releases the held update before checking again', async () => {
    const { bridge } = scriptedShell();
    render(<UpdatePanel />);
    await reachOffer();
    fireEvent.click(button('检查更新'));
    await waitFor(() => expect(callsOf(bridge, 'updater:check')).toHaveLength(2));
    const names = bridge.calls.map((call) => call.name).filter((name) => name !== 'app:version');
    expect(names).toEqual(['updater:check', 'resources:close', 'updater:check']);
    expect(await screen.findByText('发现新版本 1.1.0')).toBeTruthy();
  });

  it('keeps a handle that a download uses until the download ends, even after unmount', async () => {
    const { bridge, download, send } = scriptedShell();
    const busy = vi.fn();
    const view = render(<UpdatePanel onBusyChange={busy} />);
    await reachOffer();
    fireEvent.click(button('下载更新'));
    await waitFor(() => expect(download.channel).toBeGreaterThan(0));
    view.unmount();
    expect(busy).toHaveBeenLastCalledWith(false);
    send('Started', { contentLength: 10 });
    await act(async () => Promise.resolve());
    expect(callsOf(bridge, 'resources:close')).toEqual([]);
    await act(async () => download.answer.resolve(9));
    await waitFor(() => expect(callsOf(bridge, 'resources:close')).toEqual([{ rid: 7 }]));
  });

  it('releases an offer at once when the panel goes away between steps', async () => {
    const { bridge } = scriptedShell();
    const view = render(<UpdatePanel />);
    await reachOffer();
    view.unmount();
    await waitFor(() => expect(callsOf(bridge, 'resources:close')).toEqual([{ rid: 7 }]));
  });

  it('uses the Windows texts and never offers a restart there', async () => {
    vi.spyOn(window.navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (Windows NT 10.0; Win64; x64)');
    const install = deferred<null>();
    const { download } = scriptedShell({ 'updater:install': () => install.promise });
    render(<UpdatePanel />);
    await reachOffer();
    fireEvent.click(button('下载更新'));
    await waitFor(() => expect(download.channel).toBeGreaterThan(0));
    await act(async () => download.answer.resolve(9));
    expect(await screen.findByText('安装时羽笺将自动关闭，请先保存正在进行的操作。')).toBeTruthy();
    fireEvent.click(button('安装更新并关闭应用'));
    expect(await screen.findByText('正在启动安装程序，羽笺即将关闭')).toBeTruthy();
    await act(async () => install.resolve(null));
    await waitFor(() => expect(screen.queryByText('正在启动安装程序，羽笺即将关闭')).toBeNull());
    expect(screen.queryByText('更新已安装，重启后生效。')).toBeNull();
    expect(screen.queryByRole('button', { name: '立即重启' })).toBeNull();
  });

  it('reads in English in the English mode', async () => {
    await i18next.changeLanguage('en');
    const { download, send } = scriptedShell();
    render(<UpdatePanel />);
    await waitFor(() => expect(screen.getByTestId('update-version').textContent).toBe('1.0.0'));
    fireEvent.click(button('Check for updates'));
    expect(await screen.findByText('Version 1.1.0 is available')).toBeTruthy();
    expect(screen.getByText('1.0.0 → 1.1.0 · Mar 1, 2025')).toBeTruthy();
    fireEvent.click(button('Download update'));
    await waitFor(() => expect(download.channel).toBeGreaterThan(0));
    send('Started', { contentLength: 2048 });
    send('Progress', { chunkLength: 1024 });
    expect(screen.getByText('1.00 KB / 2.00 KB (50%)')).toBeTruthy();
  });
});
