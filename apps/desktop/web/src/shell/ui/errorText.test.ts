import { describe, expect, it } from 'vitest';
import { CommandError } from '../bridge';
import { DEFAULT_FAILURE_TEXT, errorText } from './errorText';

const whatArrived = (failure: unknown): string => `未知错误类型：${JSON.stringify(failure)}`;

describe('errorText', () => {
  it.each<[string, unknown, string | ((failure: unknown) => string) | undefined, string]>([
    ['an error value', new Error('人物不存在。'), undefined, '人物不存在。'],
    ['a command error', new CommandError('not_found', '人物不存在。', false), '保存失败', '人物不存在。'],
    ['a native error object', { code: 'conflict', message: '待提交操作与当前 Workspace 版本冲突。', retryable: false }, undefined, '待提交操作与当前 Workspace 版本冲突。'],
    ['a native text', ' 仓库目录不存在：No such file ', undefined, '仓库目录不存在：No such file'],
    ['a message with blanks around it', new Error('  人物不存在。 '), undefined, '人物不存在。'],
    ['a message with a brace inside', new Error('文件 {a} 不存在'), undefined, '文件 {a} 不存在'],
    ['an empty message', new Error(''), undefined, DEFAULT_FAILURE_TEXT],
    ['a blank message', new Error('   '), '保存失败', '保存失败'],
    ['a blank text', '  ', '网络报告加载失败。', '网络报告加载失败。'],
    ['a native error object without a message', { code: 'internal', message: '', retryable: false }, '无法读取数据仓库状态。', '无法读取数据仓库状态。'],
    ['a native error object whose message is no text', { code: 'internal', message: 7, retryable: false }, undefined, DEFAULT_FAILURE_TEXT],
    ['an object dump', new Error(' {"code":"internal"}'), undefined, DEFAULT_FAILURE_TEXT],
    ['an array dump in a text', '[1,2]', undefined, DEFAULT_FAILURE_TEXT],
    ['a stack trace', new Error('Traceback (most recent call last)'), undefined, DEFAULT_FAILURE_TEXT],
    ['a number', 42, undefined, DEFAULT_FAILURE_TEXT],
    ['null', null, '二维码生成失败。', '二维码生成失败。'],
    ['undefined', undefined, undefined, DEFAULT_FAILURE_TEXT],
    ['an object that only looks like an error', { message: '看似错误' }, undefined, DEFAULT_FAILURE_TEXT],
    ['a number, told as what arrived', 42, whatArrived, '未知错误类型：42'],
    ['an empty native message, told as what arrived', { code: 'internal', message: '', retryable: false }, whatArrived, '未知错误类型：{"code":"internal","message":"","retryable":false}'],
    ['a readable error never reaches the made fallback', new Error('仓库路径不是文件夹。'), whatArrived, '仓库路径不是文件夹。'],
    ['a thrown text kept as it is', 'boom', String, 'boom'],
    ['a thrown number in its plain form', 3, String, '3'],
  ])('%s', (_label, failure, fallback, expected) => {
    expect(errorText(failure, fallback)).toBe(expected);
  });
});
