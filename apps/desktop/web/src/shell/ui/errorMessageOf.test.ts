import { describe, expect, it } from 'vitest';
import { CommandError } from '../bridge';
import { errorMessageOf } from './errorMessageOf';

describe('errorMessageOf', () => {
  it.each([
    ['a text is not an error value', '人物不存在。', undefined, '操作失败，请稍后重试。'],
    ['a native error object is not an error value', { code: 'internal', message: 'x', retryable: false }, undefined, '操作失败，请稍后重试。'],
    ['null', null, undefined, '操作失败，请稍后重试。'],
    ['an empty message', new Error(''), undefined, '操作失败，请稍后重试。'],
    ['a blank message', new Error('   '), '保存失败', '保存失败'],
    ['an object dump', new Error(' {"code":"internal"}'), undefined, '操作失败，请稍后重试。'],
    ['an array dump', new Error('[1,2]'), undefined, '操作失败，请稍后重试。'],
    ['a stack trace', new Error('Traceback (most recent call last)'), undefined, '操作失败，请稍后重试。'],
    ['a message with blanks around it', new Error('  人物不存在。 '), undefined, '人物不存在。'],
    ['a command error', new CommandError('not_found', '人物不存在。', false), undefined, '人物不存在。'],
    ['a message with a brace inside', new Error('文件 {a} 不存在'), undefined, '文件 {a} 不存在'],
  ])('%s', (_label, failure, fallback, expected) => {
    expect(errorMessageOf(failure, fallback)).toBe(expected);
  });
});
