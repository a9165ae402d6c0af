import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { useNavigationStore } from '../navigation/navigationStore';
import { interactionMatch, movedIndex } from '../search/searchMatches';
import { GlobalSearch } from './GlobalSearch';

function page<T>(items: T[]) {
  return { items, total: items.length, limit: 5, offset: 0 };
}

const PERSON = {
  id: 11,
  entity_id: 'e',
  name: '张三',
  title: '工程师',
  organization: { id: 21, name: '星火', type: null, industry: null, region: null },
};

function installSearchBridge() {
  return installFakeBridge({
    list_persons: () => page([PERSON, { ...PERSON, id: 12, name: '张四', title: null, organization: null }]),
    list_organizations: () => page([{ id: 21, name: '张氏集团', type: null, industry: '制造', region: null }]),
    list_tags: () => page([]),
    list_interactions: () =>
      page([{ id: 31, title: '张三生日', occurred_at: '2026-05-01T20:00:00-07:00', persons: [{ id: 11, name: '张三' }] }]),
  });
}

function Searching(): JSX.Element {
  const [value, setValue] = useState('');
  return <GlobalSearch value={value} onChange={setValue} />;
}

function renderSearch(): HTMLInputElement {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <Searching />
    </QueryClientProvider>,
  );
  return screen.getByRole('combobox') as HTMLInputElement;
}

describe('GlobalSearch', () => {
  beforeEach(() => {
    window.history.replaceState(null, '', '/today');
    useNavigationStore.setState({ activeRoute: 'today' });
  });

  it('lists matches of every kind through the list commands and opens one with the keyboard', async () => {
    const bridge = installSearchBridge();
    const field = renderSearch();
    field.focus();
    fireEvent.change(field, { target: { value: '张' } });
    const list = await screen.findByRole('listbox');
    for (const command of ['list_persons', 'list_organizations', 'list_tags', 'list_interactions']) {
      expect(bridge.calls.find((call) => call.name === command)?.args).toEqual({ query: { q: '张', limit: 5 } });
    }
    await waitFor(() => expect(within(list).getAllByRole('option')).toHaveLength(4));
    expect(within(list).getByRole('group', { name: '人物' })).toBeTruthy();
    expect(field.getAttribute('aria-expanded')).toBe('true');
    expect(field.getAttribute('aria-controls')).toBe(list.id);
    // arrows move through the matches, wrapping at the ends
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    const second = within(list).getAllByRole('option')[1] as HTMLElement;
    expect(field.getAttribute('aria-activedescendant')).toBe(second.id);
    expect(second.getAttribute('aria-selected')).toBe('true');
    fireEvent.keyDown(field, { key: 'ArrowUp' });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(window.location.pathname + window.location.search).toBe('/persons?person=11');
    expect(useNavigationStore.getState().activeRoute).toBe('persons');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(field.value).toBe('');
  });

  it('opens a clicked match, and Escape closes the list but keeps the text', async () => {
    installSearchBridge();
    const field = renderSearch();
    field.focus();
    fireEvent.change(field, { target: { value: '张' } });
    await screen.findByRole('listbox');
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(field.value).toBe('张');
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    const again = await screen.findByRole('listbox');
    fireEvent.click(await within(again).findByText('张三生日'));
    expect(window.location.pathname + window.location.search).toBe('/interactions?date=2026-05-01');
    expect(useNavigationStore.getState().activeRoute).toBe('interactions');
  });

  it('says when nothing matches, without an empty list', async () => {
    installFakeBridge({ list_persons: page([]), list_organizations: page([]), list_tags: page([]), list_interactions: page([]) });
    const field = renderSearch();
    field.focus();
    fireEvent.change(field, { target: { value: 'zz' } });
    expect(await screen.findByText('没有匹配的结果。')).toBeTruthy();
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(field.getAttribute('aria-expanded')).toBe('false');
  });
});

describe('search helpers', () => {
  it.each([
    [-1, 3, 1, 0],
    [-1, 3, -1, 2],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [0, 0, 1, -1],
  ] as const)('from %i of %i by %i goes to %i', (current, count, step, next) => {
    expect(movedIndex(current, count, step)).toBe(next);
  });

  it('takes an interaction to the day written in its own time', () => {
    const match = interactionMatch({
      id: 1,
      title: 't',
      interaction_type: 'call',
      occurred_at: '2026-05-01T23:30:00-07:00',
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
    });
    expect(match.address).toBe('/interactions?date=2026-05-01');
  });
});
