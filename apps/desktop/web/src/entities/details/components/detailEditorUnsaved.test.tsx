import { fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import type { TagProfile } from '../../person';
import { TagEditor } from './TagEditor';

vi.setConfig({ testTimeout: 20_000 });

const QUESTION = '修改尚未保存，确定关闭编辑窗口？';
const tag = { tag: { id: 7, name: '同学', color: '#6366f1', description: null } } as unknown as TagProfile;

let confirm: MockInstance<(message?: string) => boolean>;

beforeEach(() => {
  installFakeBridge({});
  confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
});

afterEach(() => {
  confirm.mockRestore();
});

function nameField(): HTMLInputElement {
  return screen.getByText('名称 *').closest('label')?.querySelector('input') as HTMLInputElement;
}

describe('a detail panel’s editor', () => {
  it('closes at once without an edit', () => {
    const onClose = vi.fn();
    renderWithQuery(<TagEditor open profile={tag} onClose={onClose} onSave={() => Promise.resolve()} />);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(confirm).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('asks before Escape or "取消" lets typed text go, and keeps it when declined', async () => {
    const onClose = vi.fn();
    renderWithQuery(<TagEditor open profile={tag} onClose={onClose} onSave={() => Promise.resolve()} />);
    await waitFor(() => expect(nameField().value).toBe('同学'));
    fireEvent.change(nameField(), { target: { value: '大学同学' } });
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.click(screen.getByText('取消'));
    expect(confirm).toHaveBeenCalledTimes(2);
    expect(confirm).toHaveBeenCalledWith(QUESTION);
    expect(onClose).not.toHaveBeenCalled();
    expect(nameField().value).toBe('大学同学');
    confirm.mockReturnValue(true);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
