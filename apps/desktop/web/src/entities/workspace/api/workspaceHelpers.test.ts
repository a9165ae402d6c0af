import { describe, expect, it } from 'vitest';
import { CommandError } from '../../../shell/bridge';
import { defaultWorkspaceName, isDefaultWorkspaceName } from './defaultWorkspaceName';
import { describeError } from './describeError';
import { joinWorkspacePath } from './joinWorkspacePath';
import { normalizeWorkspaceStatus } from './workspaceStatus';

describe('normalizeWorkspaceStatus', () => {
  it('fills every field of the native status as sent', () => {
    expect(
      normalizeWorkspaceStatus({
        configured: true,
        available: true,
        path: '/w',
        workspace_id: 'id',
        device_id: 'dev',
        entity_counts: { person: 3 },
        last_error: null,
      }),
    ).toEqual({
      configured: true,
      available: true,
      path: '/w',
      workspace_id: 'id',
      device_id: 'dev',
      pending_count: 0,
      last_sync_at: null,
      last_error: null,
      counts: { person: 3 },
    });
  });

  it.each([
    ['nothing', null],
    ['an empty object', {}],
    ['truthy non-booleans', { configured: 1, available: 'yes' }],
  ])('gives safe defaults for %s', (_label, native) => {
    const status = normalizeWorkspaceStatus(native as never);
    expect(status).toEqual({
      configured: false,
      available: false,
      path: null,
      workspace_id: null,
      device_id: '',
      pending_count: 0,
      last_sync_at: null,
      last_error: null,
    });
    expect('counts' in status).toBe(false);
  });

  it('keeps a pending count and a sync time when they are sent', () => {
    const status = normalizeWorkspaceStatus({ pending_count: 2, last_sync_at: '2024-01-01T00:00:00Z' });
    expect(status.pending_count).toBe(2);
    expect(status.last_sync_at).toBe('2024-01-01T00:00:00Z');
  });
});

describe('describeError', () => {
  const cyclic: Record<string, unknown> = {};
  cyclic['self'] = cyclic;
  it.each([
    ['an error value', new Error('仓库路径不是文件夹。'), '仓库路径不是文件夹。'],
    ['a command error', new CommandError('validation', '清单格式错误。', false), '清单格式错误。'],
    ['a native error object', { code: 'validation', message: '不是羽笺仓库。', retryable: false }, '不是羽笺仓库。'],
    ['a native text', '仓库目录不存在：No such file', '仓库目录不存在：No such file'],
    ['a native error object without a message', { code: 'internal', message: '', retryable: false }, '未知错误类型：{"code":"internal","message":"","retryable":false}'],
    ['a number', 42, '未知错误类型：42'],
    ['a value without JSON', cyclic, '未知错误：[object Object]'],
    ['undefined', undefined, '未知错误：undefined'],
  ])('%s', (_label, failure, text) => {
    expect(describeError(failure)).toBe(text);
  });
});

describe('joinWorkspacePath', () => {
  it.each([
    ['/home/me', '羽笺', '/home/me/羽笺'],
    ['/home/me/', '羽笺', '/home/me/羽笺'],
    ['C:\\Users\\me\\', 'Quillory', 'C:\\Users\\me/Quillory'],
    ['/home/me//', 'x', '/home/me//x'],
  ])('%s + %s', (parent, name, joined) => {
    expect(joinWorkspacePath(parent, name)).toBe(joined);
  });
});

describe('defaultWorkspaceName', () => {
  it.each([
    ['zh-CN', '羽笺'],
    ['en', 'Quillory'],
  ] as const)('in %s is %s', (language, name) => {
    expect(defaultWorkspaceName(language)).toBe(name);
  });

  it.each([
    ['羽笺', true],
    ['Quillory', true],
    ['quillory', false],
    [' 羽笺', false],
    ['家人', false],
  ])('%j counts as a default: %s', (name, isDefault) => {
    expect(isDefaultWorkspaceName(name)).toBe(isDefault);
  });
});
