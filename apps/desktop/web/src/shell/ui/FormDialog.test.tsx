import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FormDialog, type FormDialogProps } from './FormDialog';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

async function nextFrame(): Promise<void> {
  await act(async () => {
    vi.advanceTimersByTime(20);
  });
}

type Given = Partial<FormDialogProps>;

async function shown(given: Given = {}): Promise<{ onClose: ReturnType<typeof vi.fn>; onSubmit: ReturnType<typeof vi.fn>; rerender: (next: Given) => void }> {
  const onClose = vi.fn();
  const onSubmit = vi.fn();
  const element = (next: Given): JSX.Element => (
    <FormDialog open title="编辑标签" onClose={onClose} onSubmit={onSubmit} submitLabel="保存" {...next}>
      <input aria-label="名称" />
    </FormDialog>
  );
  const { rerender } = render(element(given));
  await nextFrame();
  return { onClose, onSubmit, rerender: (next) => rerender(element(next)) };
}

const submitButton = (name = '保存'): HTMLButtonElement => screen.getByRole('button', { name });
const cancelButton = (): HTMLButtonElement => screen.getByRole('button', { name: '取消' });

describe('FormDialog', () => {
  it('sends with its submit button and puts itself away with 取消, Escape, the backdrop and the close button', async () => {
    const { onClose, onSubmit } = await shown();
    fireEvent.click(submitButton());
    expect(onSubmit).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(cancelButton());
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.click(screen.getByLabelText('关闭背景'));
    fireEvent.click(screen.getByLabelText('关闭'));
    expect(onClose).toHaveBeenCalledTimes(4);
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it('with unsaved text asks before 取消, Escape, the backdrop and the close button, and stays open when declined', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    try {
      const { onClose, rerender } = await shown({ unsaved: true });
      const ways = [
        () => fireEvent.click(cancelButton()),
        () => fireEvent.keyDown(document.body, { key: 'Escape' }),
        () => fireEvent.click(screen.getByLabelText('关闭背景')),
        () => fireEvent.click(screen.getByLabelText('关闭')),
      ];
      for (const way of ways) way();
      expect(confirm.mock.calls).toEqual(ways.map(() => ['修改尚未保存，确定关闭编辑窗口？']));
      expect(onClose).not.toHaveBeenCalled();
      confirm.mockReturnValue(true);
      for (const way of ways) way();
      expect(onClose).toHaveBeenCalledTimes(4);
      // Nothing unsaved: no question.
      confirm.mockClear();
      rerender({ unsaved: false });
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(confirm).not.toHaveBeenCalled();
      expect(onClose).toHaveBeenCalledTimes(5);
    } finally {
      confirm.mockRestore();
    }
  });

  it('lets 取消 go back a step when told to, while Escape still closes', async () => {
    const onCancel = vi.fn();
    const { onClose } = await shown({ onCancel });
    fireEvent.click(cancelButton());
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('disables its submit button while busy or not ready, saying the busy words', async () => {
    const { onSubmit, rerender } = await shown({ busy: true, busyLabel: '保存中' });
    expect(submitButton('保存中').disabled).toBe(true);
    fireEvent.click(submitButton('保存中'));
    expect(onSubmit).not.toHaveBeenCalled();
    // Not locked: the person may still walk away from a running save.
    expect(cancelButton().disabled).toBe(false);
    rerender({ busy: false, busyLabel: '保存中', submitDisabled: true });
    expect(submitButton().disabled).toBe(true);
    rerender({ busy: false, busyLabel: '保存中' });
    expect(submitButton().disabled).toBe(false);
  });

  it('cannot be put away while a locked step runs, and can again once it ends', async () => {
    const { onClose, rerender } = await shown({ busy: true, lockWhileBusy: true, tone: 'danger', submitLabel: '确认删除', busyLabel: '正在删除' });
    expect(cancelButton().disabled).toBe(true);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.click(screen.getByLabelText('关闭背景'));
    fireEvent.click(screen.getByLabelText('关闭'));
    expect(onClose).not.toHaveBeenCalled();
    rerender({ busy: false, lockWhileBusy: true, tone: 'danger', submitLabel: '确认删除', busyLabel: '正在删除' });
    expect(cancelButton().disabled).toBe(false);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('shows its error line as an alert above the fields, its notice as a status, and nothing for empty texts', async () => {
    const { rerender } = await shown({ error: '标签名称不能为空。', notice: '没有需要保存的修改。' });
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toBe('标签名称不能为空。');
    // A long name in the line (a file's, a record's) wraps inside the dialog rather than widen it.
    expect(alert.classList).toContain('break-words');
    expect(alert.classList).not.toContain('truncate');
    expect(alert.classList).not.toContain('whitespace-nowrap');
    expect(screen.getByRole('status').textContent).toBe('没有需要保存的修改。');
    // The lines come before the fields, in the body.
    expect(alert.compareDocumentPosition(screen.getByLabelText('名称')) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    rerender({ error: '', notice: null });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('sends on Enter only where its body is a form, and never while it cannot send', async () => {
    const { onSubmit, rerender } = await shown({ testId: 'tag-form' });
    expect(screen.getByTestId('tag-form').tagName).toBe('DIV');
    rerender({ testId: 'tag-form', submitOnEnter: true });
    const form = screen.getByTestId('tag-form');
    expect(form.tagName).toBe('FORM');
    fireEvent.submit(form);
    expect(onSubmit).toHaveBeenCalledTimes(1);
    rerender({ testId: 'tag-form', submitOnEnter: true, busy: true });
    fireEvent.submit(screen.getByTestId('tag-form'));
    rerender({ testId: 'tag-form', submitOnEnter: true, submitDisabled: true });
    fireEvent.submit(screen.getByTestId('tag-form'));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Given, string, string]>([
    ['a save', {}, 'app-button-secondary', 'app-button-primary'],
    ['a delete', { tone: 'danger' }, 'app-button-secondary', 'app-button-primary !bg-rose-600'],
    ['a compact save', { size: 'compact' }, 'app-button-secondary h-9 px-4 text-sm', 'app-button-primary h-9 px-4 text-sm'],
    [
      'a compact delete',
      { size: 'compact', tone: 'danger' },
      'app-button-secondary h-9 px-4 text-sm',
      'h-9 rounded-xl bg-rose-600 px-4 text-sm font-medium text-white hover:bg-rose-700 disabled:opacity-60',
    ],
  ])('wears the buttons of %s', async (_label, given, cancelClass, submitClass) => {
    await shown({ ...given, submitTestId: 'save' });
    expect(cancelButton().className).toBe(cancelClass);
    expect(screen.getByTestId('save').className).toBe(submitClass);
    expect(cancelButton().parentElement?.className).toBe('flex justify-end gap-2');
  });

  it('puts the state of the form at the start of its footer', async () => {
    await shown({ footerStart: <span>有未保存的修改</span> });
    const row = cancelButton().parentElement;
    expect(row?.className).toBe('flex gap-2');
    expect(row?.parentElement?.className).toBe('flex items-center justify-between gap-3');
    expect(row?.parentElement?.firstElementChild?.textContent).toBe('有未保存的修改');
  });
});
