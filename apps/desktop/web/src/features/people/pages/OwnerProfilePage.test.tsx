import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { OwnerProfilePage } from './OwnerProfilePage';

const STORED = { id: 1, name: '林小雨', avatar: '/avatars/avatar-09.svg', title: '设计师', bio: '旧简介', city: '杭州', phone: '138', email: 'a@b.c' };

function saved(args: Record<string, unknown>): unknown {
  return { data: { ...STORED, ...(args['payload'] as object) }, persistence: 'committed', warnings: [] };
}

async function settle(): Promise<void> {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

function saveButton(): HTMLButtonElement {
  return screen.getByRole('button', { name: '保存' }) as HTMLButtonElement;
}

describe('OwnerProfilePage', { timeout: 20_000 }, () => {
  it.each([
    ['a cleared city goes as cleared, nothing else', { city: '  ' }, { city: '' }],
    ['an edited title goes trimmed, alone', { title: ' 创始人 ' }, { title: '创始人' }],
    ['a renamed owner sends the name', { name: ' 林雨 ' }, { name: '林雨' }],
  ])('sends only what was edited: %s', async (_label, edits: Record<string, string>, expected) => {
    const bridge = installFakeBridge({ get_achievements: { items: [] }, get_owner_profile: STORED, update_owner_profile: saved });
    renderWithQuery(<OwnerProfilePage />);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    for (const [key, value] of Object.entries(edits)) {
      fireEvent.change(document.querySelector(`[name="${key}"]`) as Element, { target: { value } });
    }
    fireEvent.click(saveButton());
    await settle();
    const update = bridge.calls.find((call) => call.name === 'update_owner_profile');
    expect(update?.args['payload']).toEqual(expected);
    expect(screen.getByRole('status').textContent).toContain('个人档案已保存。');
  });

  it('sends nothing for an unchanged form and says so', async () => {
    const bridge = installFakeBridge({ get_achievements: { items: [] }, get_owner_profile: STORED, update_owner_profile: saved });
    renderWithQuery(<OwnerProfilePage />);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    await settle();
    expect(bridge.calls.some((call) => call.name === 'update_owner_profile')).toBe(false);
    expect(screen.getByRole('status').textContent).toContain('没有需要保存的修改。');
  });

  it('keeps "保存" disabled after a failed read, shows the error and reads again with "重试"', async () => {
    let readable = false;
    const bridge = installFakeBridge({
      get_achievements: { items: [] },
      get_owner_profile: () => {
        if (!readable) throw { code: 'internal', message: 'Workspace 未连接。', retryable: false };
        return STORED;
      },
      update_owner_profile: saved,
    });
    renderWithQuery(<OwnerProfilePage />);
    await screen.findByText('Workspace 未连接。');
    expect(saveButton().disabled).toBe(true);
    fireEvent.change(document.querySelector('[name="title"]') as Element, { target: { value: '新标题' } });
    fireEvent.click(saveButton());
    await settle();
    expect(bridge.calls.some((call) => call.name === 'update_owner_profile')).toBe(false);
    readable = true;
    fireEvent.click(within(screen.getByText('Workspace 未连接。').parentElement as HTMLElement).getByRole('button', { name: '重试' }));
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    expect(screen.getByDisplayValue('杭州')).toBeTruthy();
  });

  it('turns "保存" off while a read again fails, keeps the typed text, and on again once the profile reads', async () => {
    let readable = true;
    const bridge = installFakeBridge({
      get_achievements: { items: [] },
      get_owner_profile: () => {
        if (!readable) throw { code: 'corrupt_data', message: '档案无法读取。', retryable: false };
        return STORED;
      },
      update_owner_profile: saved,
    });
    renderWithQuery(<OwnerProfilePage />);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.change(document.querySelector('[name="phone"]') as Element, { target: { value: '139' } });
    readable = false;
    act(() => bridge.emit('domain-invalidated', { domains: ['profile'] }));
    await screen.findByText('档案无法读取。');
    expect(saveButton().disabled).toBe(true);
    expect((document.querySelector('[name="phone"]') as HTMLInputElement).value).toBe('139');
    readable = true;
    act(() => bridge.emit('domain-invalidated', { domains: ['profile'] }));
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    await settle();
    expect(bridge.calls.find((call) => call.name === 'update_owner_profile')?.args['payload']).toEqual({ phone: '139' });
  });

  it('refuses a blank name', async () => {
    const bridge = installFakeBridge({ get_achievements: { items: [] }, get_owner_profile: STORED, update_owner_profile: saved });
    renderWithQuery(<OwnerProfilePage />);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.change(screen.getByDisplayValue('林小雨'), { target: { value: ' ' } });
    fireEvent.click(saveButton());
    await settle();
    expect(screen.getByRole('status').textContent).toContain('名称不能为空。');
    expect(bridge.calls.some((call) => call.name === 'update_owner_profile')).toBe(false);
  });

  it('keeps an edit over a change made elsewhere and saves only the edit', async () => {
    let stored = { ...STORED };
    const bridge = installFakeBridge({ get_achievements: { items: [] }, get_owner_profile: () => stored, update_owner_profile: saved });
    renderWithQuery(<OwnerProfilePage />);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.change(document.querySelector('[name="phone"]') as Element, { target: { value: '139' } });
    stored = { ...STORED, city: '上海' };
    act(() => bridge.emit('domain-invalidated', { domains: ['profile'] }));
    await screen.findByText('这条记录已在其他地方更新。');
    expect((document.querySelector('[name="phone"]') as HTMLInputElement).value).toBe('139');
    fireEvent.click(saveButton());
    await settle();
    expect(bridge.calls.find((call) => call.name === 'update_owner_profile')?.args['payload']).toEqual({ phone: '139' });
  });
});
