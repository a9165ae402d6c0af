import { describe, expect, it, vi } from 'vitest';
import { editorOutcome } from './editorOutcome';

describe('what a page does when an editor it opened reports', () => {
  it.each<[string, (outcome: ReturnType<typeof editorOutcome>) => void, number, unknown[][]]>([
    ['closing it closes it and says nothing', (outcome) => outcome.onClose(), 1, []],
    ['a save closes it and tells what was saved', (outcome) => outcome.onSuccess({ id: 3 }, '已创建提醒'), 1, [['已创建提醒']]],
    ['a failure leaves it open and is told as an error', (outcome) => outcome.onError('保存提醒失败。'), 0, [['保存提醒失败。', 'error']]],
  ])('%s', (_name, report, closes, notices) => {
    const close = vi.fn();
    const showToast = vi.fn();
    report(editorOutcome(close, showToast));
    expect(close).toHaveBeenCalledTimes(closes);
    expect(showToast.mock.calls).toEqual(notices);
  });
});
