import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { recordPayloadToSend, useRecordSave, type RecordSaveSteps, type SaveCheck } from './useRecordSave';

const NEW = { payload: 'new record' };
const UPDATE = { payload: 'update on the record read again' };

describe('what a save sends', () => {
  it.each<[string, SaveCheck<string>, number | null, SaveCheck<string> | null, boolean]>([
    ['a new record as the form holds it', NEW, null, NEW, false],
    ['nothing for a new record with a problem', { error: '名称不能为空。' }, null, { error: '名称不能为空。' }, false],
    ['the update of an edited record, read again', NEW, 2, UPDATE, true],
    ['nothing, unread, for a stored record without edits', NEW, 0, null, false],
    ['the problem of an edited form, unread', { error: '名称不能为空。' }, 2, { error: '名称不能为空。' }, false],
  ])('%s', async (_name, checked, editedCount, expected, reads) => {
    const readAgain = vi.fn(async (): Promise<SaveCheck<string>> => UPDATE);
    const stored = editedCount === null ? null : { edited: Array.from({ length: editedCount }, (_, index) => index), readAgain };
    await expect(recordPayloadToSend({ check: () => checked, stored })).resolves.toEqual(expected);
    expect(readAgain).toHaveBeenCalledTimes(reads ? 1 : 0);
  });
});

function steps(overrides: Partial<RecordSaveSteps<string>>): RecordSaveSteps<string> {
  return {
    check: () => NEW,
    stored: null,
    send: vi.fn(async () => undefined),
    failureText: '保存失败。',
    onError: vi.fn(),
    ...overrides,
  };
}

async function saved(given: RecordSaveSteps<string>): Promise<{ error: string; busy: boolean }> {
  const { result } = renderHook(() => useRecordSave(given));
  await act(() => result.current.save());
  return { error: result.current.error, busy: result.current.busy };
}

describe('the save of a record editor', () => {
  it('sends the payload and leaves no error line', async () => {
    const given = steps({});
    await expect(saved(given)).resolves.toEqual({ error: '', busy: false });
    expect(given.send).toHaveBeenCalledWith('new record');
    expect(given.onError).not.toHaveBeenCalled();
  });

  it.each<[string, Partial<RecordSaveSteps<string>>, string]>([
    ['a problem of the form', { check: () => ({ error: '名称不能为空。' }) }, '名称不能为空。'],
    ['a stored record without edits', { stored: { edited: [], readAgain: async () => UPDATE } }, NOTHING_TO_SAVE],
    ['a record gone when read again', { stored: { edited: ['title'], readAgain: async () => ({ error: '这条记录已不存在。' }) } }, '这条记录已不存在。'],
  ])('shows %s on the form and sends nothing', async (_name, overrides, line) => {
    const given = steps(overrides);
    await expect(saved(given)).resolves.toEqual({ error: line, busy: false });
    expect(given.send).not.toHaveBeenCalled();
    expect(given.onError).not.toHaveBeenCalled();
  });

  it.each<[string, Partial<RecordSaveSteps<string>>]>([
    ['the read', { stored: { edited: ['title'], readAgain: () => Promise.reject(new Error('磁盘已满')) } }],
    ['the send', { send: () => Promise.reject(new Error('磁盘已满')) }],
  ])('shows and reports a failure of %s', async (_name, overrides) => {
    const given = steps(overrides);
    await expect(saved(given)).resolves.toEqual({ error: '磁盘已满', busy: false });
    expect(given.onError).toHaveBeenCalledWith('磁盘已满');
  });

  it('reads a failure without words as its own failure text', async () => {
    const given = steps({ send: () => Promise.reject(new Error('')) });
    await expect(saved(given)).resolves.toEqual({ error: '保存失败。', busy: false });
    expect(given.onError).toHaveBeenCalledWith('保存失败。');
  });

  it('is busy while the send runs and clears the earlier error line', async () => {
    let finish: () => void = () => undefined;
    const given = steps({ check: () => ({ error: '名称不能为空。' }) });
    const { result, rerender } = renderHook((current: RecordSaveSteps<string>) => useRecordSave(current), { initialProps: given });
    await act(() => result.current.save());
    expect(result.current.error).toBe('名称不能为空。');
    const send = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    rerender(steps({ send }));
    let running: Promise<void> = Promise.resolve();
    act(() => {
      running = result.current.save();
    });
    expect(result.current).toMatchObject({ busy: true, error: '' });
    await act(async () => {
      await vi.waitFor(() => expect(send).toHaveBeenCalled());
      finish();
      await running;
    });
    expect(result.current.busy).toBe(false);
  });
});
