import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { PersonView } from '../../../entities/records';
import { renderWithQuery } from '../../../test/renderWithQuery';
import { QuickPersonEdit } from './QuickPersonEdit';

const ada = { id: 3, name: 'Ada', title: '工程师', phone: '123', email: null, city: '杭州', notes: null, social_accounts: [], wechat: null } as unknown as PersonView;
const envelope = (data: unknown): unknown => ({ data, persistence: 'committed', warnings: [] });

function field(label: string): HTMLInputElement {
  return screen.getByText(label).closest('label')?.querySelector('input, textarea') as HTMLInputElement;
}

describe('QuickPersonEdit', { timeout: 20_000 }, () => {
  it('keeps the edits through a change elsewhere, says so, and saves only the edits and the name', async () => {
    let stored: PersonView = ada;
    const bridge = installFakeBridge({ get_person: () => stored, update_person: () => envelope(stored) });
    const onSaved = vi.fn();
    const { client } = renderWithQuery(<QuickPersonEdit personId={3} onClose={() => undefined} onSaved={onSaved} />);
    await waitFor(() => expect(field('手机').value).toBe('123'));
    fireEvent.change(field('手机'), { target: { value: '456' } });

    // Another program moves the person to another city while the form is open.
    stored = { ...ada, city: '上海' };
    await act(async () => {
      await client.invalidateQueries();
    });
    expect(await screen.findByText('这条记录已在其他地方更新。')).toBeTruthy();
    expect(field('手机').value).toBe('456');
    expect(field('城市').value).toBe('杭州');

    fireEvent.click(screen.getByText('保存'));
    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(bridge.calls.find((call) => call.name === 'update_person')?.args).toEqual({ id: 3, payload: { name: 'Ada', phone: '456' } });
  });

  it('keeps save off until the person is read, and offers a retry after a failed read', async () => {
    let fail = true;
    installFakeBridge({
      get_person: () => {
        if (fail) throw { code: 'internal', message: 'x', retryable: false };
        return ada;
      },
    });
    renderWithQuery(<QuickPersonEdit personId={3} onClose={() => undefined} onSaved={() => undefined} />);
    expect(await screen.findByText('加载人物信息失败')).toBeTruthy();
    expect((screen.getByText('保存') as HTMLButtonElement).disabled).toBe(true);
    fail = false;
    fireEvent.click(screen.getByText('重试'));
    await waitFor(() => expect(field('手机').value).toBe('123'));
    expect((screen.getByText('保存') as HTMLButtonElement).disabled).toBe(false);
  });

  it('sends nothing without an edit and says so', async () => {
    const bridge = installFakeBridge({ get_person: ada });
    renderWithQuery(<QuickPersonEdit personId={3} onClose={() => undefined} onSaved={() => undefined} />);
    await waitFor(() => expect(field('手机').value).toBe('123'));
    fireEvent.click(screen.getByText('保存'));
    expect(await screen.findByText('没有需要保存的修改。')).toBeTruthy();
    expect(bridge.calls.some((call) => call.name === 'update_person')).toBe(false);
  });

  it('asks before Escape, "取消" or the way to the full editor lets typed text go, and keeps it when declined', async () => {
    installFakeBridge({ get_person: ada });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    window.history.replaceState(null, '', '/');
    const onClose = vi.fn();
    try {
      renderWithQuery(<QuickPersonEdit personId={3} onClose={onClose} onSaved={() => undefined} />);
      await waitFor(() => expect(field('手机').value).toBe('123'));
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(confirm).not.toHaveBeenCalled();
      expect(onClose).toHaveBeenCalledTimes(1);

      fireEvent.change(field('手机'), { target: { value: '456' } });
      fireEvent.keyDown(document.body, { key: 'Escape' });
      fireEvent.click(screen.getByText('取消'));
      expect(confirm).toHaveBeenCalledTimes(2);
      expect(confirm).toHaveBeenCalledWith('修改尚未保存，确定关闭编辑窗口？');
      fireEvent.click(screen.getByText('前往相识编辑完整信息'));
      expect(onClose).toHaveBeenCalledTimes(1);
      expect(field('手机').value).toBe('456');
      expect(window.location.pathname).toBe('/');

      confirm.mockReturnValue(true);
      fireEvent.click(screen.getByText('前往相识编辑完整信息'));
      expect(onClose).toHaveBeenCalledTimes(2);
      expect(window.location.pathname + window.location.search).toBe('/persons?person=3');
    } finally {
      confirm.mockRestore();
    }
  });
});
