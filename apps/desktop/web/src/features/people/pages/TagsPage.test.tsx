import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderWithQuery } from '../../../test/queryRender';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { TagsPage } from '../index';

// These render whole screens; a busy machine must not turn slowness into a failure.
vi.setConfig({ testTimeout: 20_000 });

const TAG = { id: 7, name: '朋友', color: '#112233', description: '老同学', created_at: '', updated_at: '' };
const envelope = (data: unknown): unknown => ({ data, persistence: 'committed', warnings: [] });

afterEach(() => {
  vi.useRealTimers();
});

describe('TagsPage', () => {
  it('lists with an empty search as {limit: 300} and sends one request 160 ms after the last keystroke', async () => {
    vi.useFakeTimers();
    const bridge = installFakeBridge({ list_tags: { items: [TAG], total: 1, limit: 200, offset: 0 } });
    renderWithQuery(<TagsPage />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200);
    });
    expect(bridge.calls).toEqual([{ name: 'list_tags', args: { query: { limit: 300 } } }]);
    const search = screen.getByPlaceholderText('搜索标签');
    fireEvent.change(search, { target: { value: '朋' } });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(100);
    });
    fireEvent.change(search, { target: { value: '朋友' } });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(159);
    });
    expect(bridge.calls).toHaveLength(1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(bridge.calls.map((call) => call.args)).toEqual([{ query: { limit: 300 } }, { query: { q: '朋友', limit: 300 } }]);
  });

  it('an older answer never replaces a newer list', async () => {
    vi.useFakeTimers();
    let releaseOld: (value: unknown) => void = () => undefined;
    const bridge = installFakeBridge({
      list_tags: (args: { query: { q?: string } }) =>
        args.query.q === undefined
          ? new Promise((resolve) => {
              releaseOld = resolve;
            })
          : { items: [{ ...TAG, id: 8, name: '同事' }], total: 1, limit: 200, offset: 0 },
    });
    renderWithQuery(<TagsPage />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200);
    });
    fireEvent.change(screen.getByPlaceholderText('搜索标签'), { target: { value: '同' } });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200);
    });
    await act(async () => {
      releaseOld({ items: [TAG], total: 1, limit: 200, offset: 0 });
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(bridge.calls).toHaveLength(2);
    expect(screen.getByText('同事')).toBeTruthy();
    expect(screen.queryByText('朋友')).toBeNull();
  });

  it.each([
    ['a new tag with a blank description', null, '', { name: '家人', color: '#64748b', description: null }],
    ['an edited tag whose description was cleared', TAG, '   ', { name: '家人', description: '' }],
  ])('saves %s', async (_case, edited, description, payload) => {
    const bridge = installFakeBridge({
      list_tags: { items: [TAG], total: 1, limit: 200, offset: 0 },
      create_tag: envelope({ ...TAG, id: 9 }),
      update_tag: envelope(TAG),
    });
    renderWithQuery(<TagsPage />);
    await screen.findByText('朋友');
    if (edited === null) fireEvent.click(screen.getByText('新建标签'));
    else fireEvent.click(within(screen.getByTestId('tag-card')).getByText('编辑'));
    const dialog = await screen.findByRole('dialog');
    fireEvent.change(within(dialog).getByPlaceholderText('标签名称'), { target: { value: ' 家人 ' } });
    fireEvent.change(within(dialog).getByPlaceholderText('描述'), { target: { value: description } });
    fireEvent.click(within(dialog).getByText('保存'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name !== 'list_tags')).toBe(true));
    const write = bridge.calls.find((call) => call.name !== 'list_tags');
    expect(write?.name).toBe(edited === null ? 'create_tag' : 'update_tag');
    expect(write?.args['payload']).toEqual(payload);
    if (edited !== null) expect(write?.args['id']).toBe(7);
  });

  it('refuses a blank name without sending anything and shows a failed save in the error box', async () => {
    const bridge = installFakeBridge({
      list_tags: { items: [], total: 0, limit: 200, offset: 0 },
      create_tag: () => {
        throw { code: 'internal', message: '写入失败。', retryable: false };
      },
    });
    renderWithQuery(<TagsPage />);
    await screen.findByText('暂无标签。');
    fireEvent.click(screen.getByText('新建标签'));
    const dialog = await screen.findByRole('dialog');
    fireEvent.click(within(dialog).getByText('保存'));
    expect((await screen.findAllByText('标签名称不能为空。')).length).toBeGreaterThan(0);
    expect(bridge.calls.every((call) => call.name === 'list_tags')).toBe(true);
    fireEvent.change(within(dialog).getByPlaceholderText('标签名称'), { target: { value: '家人' } });
    fireEvent.click(within(dialog).getByText('保存'));
    expect((await screen.findAllByText('写入失败。')).length).toBeGreaterThan(0);
  });

  it('deletes after the question and closes that tag’s open detail', async () => {
    const bridge = installFakeBridge({
      list_tags: { items: [TAG], total: 1, limit: 200, offset: 0 },
      delete_tag: envelope(null),
      get_tag_profile: {
        tag: TAG,
        people: [],
        projects: [],
        organizations: [],
        relationships: [],
        stats: { people_count: 0, project_count: 0, organization_count: 0, relationship_count: 0 },
      },
    });
    renderWithQuery(<TagsPage />);
    fireEvent.click(await screen.findByText('朋友'));
    await within(await screen.findByTestId('tag-header')).findByText('老同学');
    fireEvent.click(within(screen.getByTestId('tag-card')).getByText('删除'));
    expect(await screen.findByText('确认删除「朋友」？人物、项目和图谱上的标签关联会一起解除。')).toBeTruthy();
    fireEvent.click(screen.getByText('确认删除'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'delete_tag' && call.args['id'] === 7)).toBe(true));
    await waitFor(() => expect(screen.queryByTestId('tag-header')).toBeNull());
  });
});
