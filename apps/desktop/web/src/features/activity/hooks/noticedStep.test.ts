import { describe, expect, it, vi } from 'vitest';
import { noticedStep } from './noticedStep';

describe('a step told in a notice', () => {
  it.each<[string, () => Promise<unknown>, string | undefined, [string] | null, [unknown, string | undefined] | null]>([
    ['says it is done', () => Promise.resolve(), undefined, ['已完成提醒'], null],
    ['hands a failure on with the default text', () => Promise.reject(new Error('磁盘已满')), undefined, null, [new Error('磁盘已满'), undefined]],
    ['hands a failure on with its own text', () => Promise.reject(new Error('')), '提醒操作失败。', null, [new Error(''), '提醒操作失败。']],
  ])('%s', async (_name, run, failureText, toast, error) => {
    const showToast = vi.fn();
    const showError = vi.fn();
    await noticedStep({ showToast, showError })(run, '已完成提醒', failureText);
    expect(showToast.mock.calls).toEqual(toast === null ? [] : [toast]);
    expect(showError.mock.calls).toEqual(error === null ? [] : [error]);
  });
});
