import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { OwnerProfilePage } from './OwnerProfilePage';

const STORED = { id: 1, name: '林小雨', avatar: '/avatars/avatar-09.svg', title: '设计师', bio: null, city: '杭州', phone: null, email: null };

async function settle(): Promise<void> {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe('OwnerProfilePage', { timeout: 20_000 }, () => {
  it('sends a cleared city as the empty text and the avatar as its preset value', async () => {
    const bridge = installFakeBridge({
      get_achievements: { items: [] },
      get_owner_profile: STORED,
      update_owner_profile: (args: Record<string, unknown>) => ({ data: { ...STORED, ...(args['payload'] as object) }, persistence: 'committed', warnings: [] }),
    });
    render(<OwnerProfilePage />);
    await settle();
    const city = screen.getByDisplayValue('杭州');
    fireEvent.change(city, { target: { value: '  ' } });
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    await settle();
    const update = bridge.calls.find((call) => call.name === 'update_owner_profile');
    expect(update?.args['payload']).toEqual({
      name: '林小雨', avatar: 'preset:cartoon-9', title: '设计师', bio: '', city: '', phone: '', email: '',
    });
    expect(screen.getByRole('status').textContent).toContain('个人档案已保存。');
  });

  it('refuses a blank name and shows "我" before the profile loads', async () => {
    const bridge = installFakeBridge({
      get_achievements: () => {
        throw 'down';
      },
      get_owner_profile: () => {
        throw { code: 'internal', message: 'Workspace 未连接。', retryable: false };
      },
    });
    render(<OwnerProfilePage />);
    expect(screen.getByDisplayValue('我')).toBeTruthy();
    await settle();
    expect(screen.getByRole('status').textContent).toContain('Workspace 未连接。');
    fireEvent.change(screen.getByDisplayValue('我'), { target: { value: ' ' } });
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    await settle();
    expect(screen.getByRole('status').textContent).toContain('名称不能为空。');
    expect(bridge.calls.some((call) => call.name === 'update_owner_profile')).toBe(false);
  });
});
