import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { InteractionView } from '../api/activityTypes';
import { InteractionsPage } from './InteractionsPage';

function interaction(id: number, patch: Partial<InteractionView> = {}): InteractionView {
  return {
    id,
    title: `记录${id}`,
    interaction_type: '微信',
    occurred_at: '2026-12-14T09:00:00.000+01:00',
    summary: null,
    details: null,
    next_action: null,
    next_follow_up_at: null,
    mood: null,
    created_at: '',
    updated_at: '',
    persons: [],
    organizations: [],
    projects: [],
    ...patch,
  };
}

const page = (items: unknown[]): unknown => ({ items, total: items.length, limit: 30, offset: 0 });

function installPages(pages: InteractionView[][]): ReturnType<typeof installFakeBridge> {
  return installFakeBridge({
    list_interactions: (args: { query: { offset: number } }) => page(pages[args.query.offset / 30] ?? []),
    list_reminders: page([]),
    list_persons: page([]),
  });
}

const interactionQueries = (bridge: ReturnType<typeof installFakeBridge>): Array<Record<string, unknown>> =>
  bridge.calls.filter((call) => call.name === 'list_interactions').map((call) => call.args['query'] as Record<string, unknown>);

describe('InteractionsPage', { timeout: 20_000 }, () => {
  it.each([
    ['/interactions?person=42', 42],
    ['/interactions?person=abc', undefined],
    ['/interactions?person=-3', undefined],
  ])('reads the person filter from %s', async (address, expected) => {
    window.history.replaceState(null, '', address);
    const bridge = installPages([[]]);
    render(<InteractionsPage />);
    await screen.findByText('还没有联系记录');
    expect(interactionQueries(bridge)[0]?.['person_id']).toBe(expected);
  });

  it('sends a day link as both bounds', async () => {
    window.history.replaceState(null, '', '/interactions?date=2026-12-01');
    const bridge = installPages([[]]);
    render(<InteractionsPage />);
    await screen.findByText('还没有联系记录');
    expect(interactionQueries(bridge).at(-1)).toMatchObject({ date_from: '2026-12-01', date_to: '2026-12-01' });
  });

  it('follows the filter event and sends one request after quick typing', async () => {
    const bridge = installPages([[interaction(1)]]);
    render(<InteractionsPage />);
    await screen.findByText('记录1');
    act(() => {
      window.dispatchEvent(new CustomEvent('quillory:interactions-filter', { detail: { personId: 42 } }));
    });
    await waitFor(() => expect(interactionQueries(bridge).at(-1)?.['person_id']).toBe(42));
    const before = interactionQueries(bridge).length;
    const field = screen.getByPlaceholderText('按标题搜索联系记录');
    for (const text of ['a', 'ab', 'abc', 'abcd', 'abcde']) fireEvent.change(field, { target: { value: text } });
    await waitFor(() => expect(interactionQueries(bridge).length).toBe(before + 1));
    expect(interactionQueries(bridge).at(-1)).toMatchObject({ q: 'abcde', person_id: 42, offset: 0 });
  });

  it('loads more after a full page and stops when the next comes back empty', async () => {
    const full = Array.from({ length: 30 }, (_, index) => interaction(index + 1));
    installPages([full, []]);
    render(<InteractionsPage />);
    fireEvent.click(await screen.findByText('加载更多'));
    await screen.findByText('已显示全部往来记录');
    expect(screen.getByText('记录30')).toBeTruthy();
  });

  it('shows the fallback summary and no emoji for an unknown mood', async () => {
    installPages([[interaction(1, { mood: '生气', summary: null, details: null })]]);
    render(<InteractionsPage />);
    await screen.findByText('暂无摘要');
    expect(screen.queryByLabelText('生气')).toBeNull();
  });
});
