import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { dependsOnDomain } from '../../../shell/query/domainKeys';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { InteractionView } from '../../../entities/records';
import { InteractionsPage } from './InteractionsPage';
import { renderWithQuery } from '../../../test/renderWithQuery';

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
    renderWithQuery(<InteractionsPage />);
    await screen.findByText('还没有联系记录');
    expect(interactionQueries(bridge)[0]?.['person_id']).toBe(expected);
  });

  it('sends a day link as both bounds', async () => {
    window.history.replaceState(null, '', '/interactions?date=2026-12-01');
    const bridge = installPages([[]]);
    renderWithQuery(<InteractionsPage />);
    await screen.findByText('还没有联系记录');
    expect(interactionQueries(bridge).at(-1)).toMatchObject({ date_from: '2026-12-01', date_to: '2026-12-01' });
  });

  it('follows the filter event and sends one request after quick typing', async () => {
    const bridge = installPages([[interaction(1)]]);
    renderWithQuery(<InteractionsPage />);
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
    renderWithQuery(<InteractionsPage />);
    fireEvent.click(await screen.findByText('加载更多'));
    await screen.findByText('已显示全部往来记录');
    expect(screen.getByText('记录30')).toBeTruthy();
  });

  it('shows the fallback summary and no emoji for an unknown mood', async () => {
    installPages([[interaction(1, { mood: '生气', summary: null, details: null })]]);
    renderWithQuery(<InteractionsPage />);
    await screen.findByText('暂无摘要');
    expect(screen.queryByLabelText('生气')).toBeNull();
  });

  it('shows a day filter with a way to clear it, and drops it when the navigation moves to the page without one', async () => {
    window.history.replaceState(null, '', '/interactions?date=2026-12-01');
    const bridge = installPages([[]]);
    renderWithQuery(<InteractionsPage />);
    const chip = await screen.findByTestId('date-filter');
    expect(chip.textContent).toContain('2026-12-01');
    act(() => {
      window.history.pushState(null, '', '/interactions');
      useNavigationStore.getState().setActiveRoute('interactions');
    });
    await waitFor(() => expect(screen.queryByTestId('date-filter')).toBeNull());
    await waitFor(() => expect(interactionQueries(bridge).at(-1)?.['date_from']).toBeUndefined());

    act(() => {
      window.history.pushState(null, '', '/interactions?date=2026-11-02');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    fireEvent.click(await screen.findByText('清除日期筛选'));
    await waitFor(() => expect(screen.queryByTestId('date-filter')).toBeNull());
    expect(window.location.search).toBe('');
  });

  it('loads the first page without waiting for a pause in typing', async () => {
    vi.useFakeTimers();
    try {
      const bridge = installPages([[interaction(1)]]);
      renderWithQuery(<InteractionsPage />);
      await act(async () => {
        await vi.advanceTimersByTimeAsync(20);
      });
      expect(interactionQueries(bridge)).toHaveLength(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it('keeps every loaded page and the typed search through a refresh', async () => {
    const full = Array.from({ length: 30 }, (_, index) => interaction(index + 1));
    const second = [interaction(31)];
    const bridge = installPages([full, second]);
    const { client } = renderWithQuery(<InteractionsPage />);
    fireEvent.click(await screen.findByText('加载更多'));
    await screen.findByText('记录31');
    const field = screen.getByPlaceholderText('按标题搜索联系记录');
    // Typed, not yet settled: the refresh must neither drop it nor the second page.
    fireEvent.change(field, { target: { value: '记' } });
    const before = interactionQueries(bridge).length;
    await act(async () => {
      await client.invalidateQueries({ predicate: (query) => dependsOnDomain(query.queryKey, 'interactions') });
    });
    await waitFor(() => expect(interactionQueries(bridge).length).toBeGreaterThan(before));
    expect(screen.getByText('记录31')).toBeTruthy();
    expect(screen.getByText('记录1')).toBeTruthy();
    expect((field as HTMLInputElement).value).toBe('记');
  });
});
