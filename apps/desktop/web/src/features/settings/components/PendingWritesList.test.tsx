import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { chineseLeft, renderInEnglish, stopEnglish, wordsOf } from '../../../test/inEnglish';
import { queuedWrite } from '../../../test/queuedWrite';
import { renderWithQuery, testQueryClient } from '../../../test/renderWithQuery';
import { QueryClientProvider } from '@tanstack/react-query';
import { shownDate } from '../../../shell/i18n/dateText';
import { PendingWritesList } from './PendingWritesList';

const held = queuedWrite({
  operation_id: 'held',
  name: 'Bob here',
  held: true,
  held_code: 'conflict',
  held_message: '待提交操作与当前 Workspace 版本冲突。',
  writes: [
    { field: 'name', value: 'Bob here' },
    { field: 'notes', value: null },
  ],
});
const behind = queuedWrite({
  operation_id: 'behind',
  name: 'Bob again',
  writes: [
    { field: 'name', value: 'Bob again' },
    { field: 'title', value: 'Engineer' },
  ],
});
const archive = queuedWrite({
  operation_id: 'archive',
  entity_type: 'archive',
  entity_id: 'notes',
  name: 'Minutes',
  writes: [{ field: 'title', value: 'Minutes' }],
});
const waiting = queuedWrite({ operation_id: 'waiting', entity_id: 'ada', name: 'Ada', operation: 'create' });
// A new Markdown archive of Ada's, as the native list gives it.
const newArchive = queuedWrite({
  operation_id: 'new-archive',
  entity_type: 'archive',
  entity_id: '1146070f-4ff0-4e77-8ce0-2cd25ec0901f',
  name: 'Minutes',
  operation: 'create',
  writes: [
    { field: 'archive_type', value: 'text' },
    { field: 'content_text', value: '# Minutes' },
    { field: 'created_at', value: '2024-05-01T08:30:00.250+00:00' },
    { field: 'parse_status', value: 'pending' },
    { field: 'person_id', names: ['Ada'], value: '0f8fad5b-d9cb-469f-a165-70867728950e' },
    { field: 'title', value: 'Minutes' },
    { field: 'updated_at', value: '2024-05-01T08:30:00.250+00:00' },
  ],
});
// A new interaction with two persons, one of them gone meanwhile, and its time.
const newInteraction = queuedWrite({
  operation_id: 'new-interaction',
  entity_type: 'interaction',
  name: 'Lunch',
  operation: 'create',
  writes: [
    { field: 'occurred_at', value: '2024-05-01T08:30:00+00:00' },
    { field: 'people', names: ['Ada', null], value: '[{"person_id":"0f8fad5b-d9cb-469f-a165-70867728950e"},{"person_id":"0b0b0b0b-0000-4000-8000-00000000dead"}]' },
    { field: 'title', value: 'Lunch' },
  ],
});

/** Each field a row lists, as label and value. */
function fieldsOf(item: Element): string[][] {
  return [...item.querySelectorAll('dt')].map((label) => [label.textContent ?? '', label.nextElementSibling?.textContent ?? '']);
}

afterEach(() => {
  stopEnglish();
  vi.restoreAllMocks();
});

describe('PendingWritesList', () => {
  it('lists each queued write, and for a held one why and the way out', async () => {
    installFakeBridge({ get_pending_operations: [held, behind, waiting] });
    renderWithQuery(<PendingWritesList />);
    const items = await screen.findAllByTestId('pending-write');
    expect(items.map((item) => item.getAttribute('data-held'))).toEqual(['true', 'false', 'false']);
    const first = within(items[0] as HTMLElement);
    expect(first.getByTestId('pending-record').textContent).toBe('Bob here');
    expect(first.getByText('人物')).toBeTruthy();
    expect(first.getByText('修改')).toBeTruthy();
    expect(first.getByTestId('held-reason').textContent).toBe('已搁置：与其他设备的修改冲突');
    expect(first.getByText('名称').nextElementSibling?.textContent).toBe('Bob here');
    expect(first.getByText('备注').nextElementSibling?.textContent).toBe('（移除）');
    expect(first.getByText('丢弃')).toBeTruthy();
    const second = within(items[1] as HTMLElement);
    expect(second.getByText('排在被搁置的写入之后')).toBeTruthy();
    expect(second.getByText('职位').nextElementSibling?.textContent).toBe('Engineer');
    expect(second.queryByText('丢弃')).toBeNull();
    expect(within(items[2] as HTMLElement).queryByText('丢弃')).toBeNull();
  });

  it('gives a held write up only once the person said yes to the question naming it', async () => {
    const bridge = installFakeBridge({ get_pending_operations: [held, behind], discard_pending_operation: null });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true);
    renderWithQuery(<PendingWritesList />);
    fireEvent.click(await screen.findByText('丢弃'));
    expect(confirm).toHaveBeenLastCalledWith('丢弃「Bob here」的这项写入？它不会再写入仓库，也无法恢复。');
    expect(bridge.calls.some((call) => call.name === 'discard_pending_operation')).toBe(false);

    bridge.answers.set('get_pending_operations', () => [queuedWrite({ operation_id: 'behind' })]);
    fireEvent.click(screen.getByText('丢弃'));
    expect(await screen.findByText('已丢弃这项写入。')).toBeTruthy();
    expect(bridge.calls.filter((call) => call.name === 'discard_pending_operation').map((call) => call.args)).toEqual([{ operationId: 'held' }]);
    await waitFor(() => expect(screen.queryByText('丢弃')).toBeNull());
  });

  it('shows a refusal in the system words', async () => {
    installFakeBridge({
      get_pending_operations: [held],
      discard_pending_operation: () => {
        throw { code: 'validation', message: '待提交操作未被搁置，不能丢弃。', retryable: false };
      },
    });
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    renderWithQuery(<PendingWritesList />);
    fireEvent.click(await screen.findByText('丢弃'));
    expect(await screen.findByText('待提交操作未被搁置，不能丢弃。')).toBeTruthy();
  });

  // A second click, or a replay that landed the write after the list was read: the write is
  // no longer there to give up, which is news, not a failure.
  it.each([
    ['in Chinese', false, '这项写入已不在等待中。'],
    ['in English', true, 'This write is no longer waiting.'],
  ])('reads a write that is gone by the discard as no longer waiting, %s', async (_label, english, said) => {
    const bridge = installFakeBridge({
      get_pending_operations: [held],
      discard_pending_operation: () => {
        bridge.answers.set('get_pending_operations', () => []);
        throw { code: 'not_found', message: '待提交操作不存在。', retryable: false };
      },
    });
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const ui = (
      <QueryClientProvider client={testQueryClient()}>
        <PendingWritesList />
      </QueryClientProvider>
    );
    const root = english ? await renderInEnglish(ui) : renderWithQuery(<PendingWritesList />).container;
    fireEvent.click(await within(root).findByText(english ? 'Discard' : '丢弃'));
    await waitFor(() => expect(within(root).queryAllByTestId('pending-write')).toEqual([]));
    await waitFor(() => expect(within(root).getByRole('status').textContent).toBe(said));
    expect(within(root).queryByRole('alert')).toBeNull();
    expect(bridge.calls.filter((call) => call.name === 'get_pending_operations').length).toBe(2);
  });

  it('shows nothing while nothing is queued', async () => {
    const bridge = installFakeBridge({ get_pending_operations: [] });
    const { container } = renderWithQuery(<PendingWritesList />);
    await waitFor(() => expect(bridge.calls.length).toBe(1));
    expect(container.textContent).toBe('');
  });

  it('reads in English, the records in their own words', async () => {
    installFakeBridge({ get_pending_operations: [held, behind, archive] });
    const root = await renderInEnglish(
      <QueryClientProvider client={testQueryClient()}>
        <PendingWritesList />
      </QueryClientProvider>,
    );
    await waitFor(() => expect(within(root).getAllByTestId('pending-write').length).toBe(3));
    await waitFor(() => expect(within(root).getByTestId('held-reason').textContent).toBe('Held: Conflicts with a change made on another device'));
    expect(chineseLeft(root)).toEqual([]);
    expect(within(root).getAllByText('Discard').length).toBe(1);
    expect(within(root).getByText('Waits behind a held write')).toBeTruthy();
    // Each row names the kind of its one record, and a field as that kind's form does.
    const items = within(root).getAllByTestId('pending-write');
    expect(items.map((item) => wordsOf(item.querySelector('p')))).toEqual([
      'Person Update Bob here',
      'Person Update Bob again',
      'Archive Update Minutes',
    ]);
    expect(items.map((item) => [...item.querySelectorAll('dt')].map((label) => label.textContent))).toEqual([
      ['Name', 'Notes'],
      ['Name', 'Position'],
      ['Title'],
    ]);
  });
  // What the form asks, named as the form names it; the person by name, a time as the page
  // shows times; nothing the program keeps for itself, and nothing a new record never had.
  it.each([
    [
      'in Chinese',
      false,
      [
        ['Markdown 正文', '# Minutes'],
        ['关联人物', 'Ada'],
        ['标题', 'Minutes'],
      ],
      [
        ['联系时间', shownDate('2024-05-01T08:30:00+00:00', 'fullDateTime', '', 'zh-CN')],
        ['联系对象', 'Ada、未知记录'],
        ['标题', 'Lunch'],
      ],
    ],
    [
      'in English',
      true,
      [
        ['Markdown body', '# Minutes'],
        ['Linked people', 'Ada'],
        ['Title', 'Minutes'],
      ],
      [
        ['Contact time', shownDate('2024-05-01T08:30:00+00:00', 'fullDateTime', '', 'en')],
        ['Contacts', 'Ada, Unknown record'],
        ['Title', 'Lunch'],
      ],
    ],
  ])('lists a new record by what its form asks, %s', async (_label, english, archiveFields, interactionFields) => {
    installFakeBridge({ get_pending_operations: [newArchive, newInteraction] });
    const ui = (
      <QueryClientProvider client={testQueryClient()}>
        <PendingWritesList />
      </QueryClientProvider>
    );
    const root = english ? await renderInEnglish(ui) : renderWithQuery(<PendingWritesList />).container;
    await waitFor(() => expect(within(root).getAllByTestId('pending-write').length).toBe(2));
    const items = within(root).getAllByTestId('pending-write');
    await waitFor(() => expect(items.map((item) => fieldsOf(item))).toEqual([archiveFields, interactionFields]));
    if (english) expect(chineseLeft(root)).toEqual([]);
  });
});
