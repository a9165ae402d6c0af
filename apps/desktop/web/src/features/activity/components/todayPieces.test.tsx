import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PersonView, ReminderView, TodayOverview } from '../../../entities/records';
import { TodayActivityTabs } from './TodayActivityTabs';
import { DECK_STATE_KEY, type DeckCard } from '../hooks/todayDeck';
import { changedPayload } from '../../../shell/forms/editedFields';
import { quickEditFields, quickEditPayload } from './QuickPersonEdit';
import { TodayDeck } from './TodayDeck';

afterEach(() => {
  vi.useRealTimers();
});

function card(id: number): DeckCard {
  return {
    person: { id, name: `P${id}`, avatar: null, title: null, organizationName: null, relationshipType: null, isStarred: false, importance: 0, lastContactAt: null },
    priority: 6,
    source: { kind: 'person' },
  };
}

const counter = (): string | null => screen.getByTestId('deck-counter').textContent;

describe('TodayDeck', () => {
  it('advances every five seconds while playing, wrapping around, and stores the position', () => {
    vi.useFakeTimers();
    window.localStorage.setItem(DECK_STATE_KEY, JSON.stringify({ index: 1, autoPlay: true }));
    render(<TodayDeck cards={[card(1), card(2)]} onOpenPerson={() => undefined} onRecord={() => undefined} />);
    expect(counter()).toBe('2 / 2');
    act(() => {
      vi.advanceTimersByTime(5_000);
    });
    expect(counter()).toBe('1 / 2');
    expect(JSON.parse(window.localStorage.getItem(DECK_STATE_KEY) ?? '{}')).toEqual({ index: 0, autoPlay: true });
  });

  it('does not advance with one card, and clamps a stored position past the end', () => {
    vi.useFakeTimers();
    window.localStorage.setItem(DECK_STATE_KEY, JSON.stringify({ index: 9, autoPlay: true }));
    render(<TodayDeck cards={[card(1)]} onOpenPerson={() => undefined} onRecord={() => undefined} />);
    act(() => {
      vi.advanceTimersByTime(15_000);
    });
    expect(counter()).toBe('1 / 1');
    expect(JSON.parse(window.localStorage.getItem(DECK_STATE_KEY) ?? '{}')).toEqual({ index: 0, autoPlay: true });
    expect(screen.getByText('⏸ 暂停')).toBeTruthy();
  });

  it('steps with the arrow keys and jumps with Home and End; a side card becomes current when chosen', () => {
    const onOpenPerson = vi.fn();
    render(<TodayDeck cards={[card(1), card(2), card(3), card(4)]} onOpenPerson={onOpenPerson} onRecord={() => undefined} />);
    const stage = document.querySelector('[aria-roledescription="carousel"]') as HTMLElement;
    fireEvent.keyDown(stage, { key: 'ArrowLeft' });
    expect(counter()).toBe('4 / 4');
    fireEvent.keyDown(stage, { key: 'Home' });
    expect(counter()).toBe('1 / 4');
    fireEvent.keyDown(stage, { key: 'End' });
    expect(counter()).toBe('4 / 4');
    fireEvent.click(screen.getByLabelText('选择P1', { selector: '[data-deck-offset] button' }));
    expect(counter()).toBe('1 / 4');
    fireEvent.click(screen.getByLabelText('打开P1的人物档案'));
    expect(onOpenPerson).toHaveBeenCalledWith(1);
  });

  it('activates the cards with Enter and Space as with a click', () => {
    const onOpenPerson = vi.fn();
    render(<TodayDeck cards={[card(1), card(2), card(3)]} onOpenPerson={onOpenPerson} onRecord={() => undefined} />);
    const currentCard = screen.getByLabelText('打开P1的人物档案');
    expect(currentCard.tabIndex).toBe(0);
    fireEvent.keyDown(currentCard, { key: 'Enter' });
    expect(onOpenPerson).toHaveBeenCalledWith(1);
    fireEvent.keyDown(screen.getByLabelText('选择P2', { selector: '[data-deck-offset] button' }), { key: ' ' });
    expect(counter()).toBe('2 / 3');
    fireEvent.keyDown(screen.getByLabelText('打开P2的人物档案'), { key: ' ' });
    expect(onOpenPerson).toHaveBeenLastCalledWith(2);
  });

  it('nests no control inside another: the current card\'s name opens the profile, its record button records', () => {
    const onOpenPerson = vi.fn();
    const onRecord = vi.fn();
    render(<TodayDeck cards={[card(1), card(2), card(3)]} onOpenPerson={onOpenPerson} onRecord={onRecord} />);
    const deck = screen.getByTestId('today-deck');
    expect(deck.querySelectorAll('button button, [role="button"]')).toHaveLength(0);
    const open = screen.getByLabelText('打开P1的人物档案');
    expect(open.tagName).toBe('BUTTON');
    expect(open.textContent).toBe('P1');
    fireEvent.click(screen.getByTestId('deck-record'));
    expect(onRecord).toHaveBeenCalledWith(1);
    expect(onOpenPerson).not.toHaveBeenCalled();
  });

  it('shows the spinner before the overview and the empty text without cards', () => {
    const { rerender } = render(<TodayDeck cards={null} onOpenPerson={() => undefined} onRecord={() => undefined} />);
    expect(screen.getByLabelText('正在加载今日关注')).toBeTruthy();
    rerender(<TodayDeck cards={[]} onOpenPerson={() => undefined} onRecord={() => undefined} />);
    expect(screen.getByText('暂无相识')).toBeTruthy();
  });
});

describe('TodayActivityTabs', () => {
  const noop = (): void => undefined;
  const handlers = {
    onComplete: noop,
    onSnoozeTomorrow: noop,
    onSnoozeThreeDays: noop,
    onIgnore: noop,
    onOpenPerson: noop,
    onViewInteraction: noop,
    onFollowUp: noop,
  };
  const reminder = { id: 5, title: '回电话', person: null, person_id: null, due_at: '2026-05-01T09:00:00+08:00' } as unknown as ReminderView;

  const selected = (): string | null => document.querySelector('[aria-selected="true"]')?.textContent ?? null;

  it('keeps the tab it shows when a refresh brings other counts', () => {
    const first = { today_reminders: [], overdue_reminders: [], important_dates: [], recent_interactions: [] } as unknown as TodayOverview;
    const { rerender } = render(<TodayActivityTabs overview={first} {...handlers} />);
    fireEvent.click(screen.getByText('最近联系'));
    expect(selected()).toContain('最近联系');
    rerender(<TodayActivityTabs overview={{ ...first, overdue_reminders: [reminder] }} {...handlers} />);
    expect(selected()).toContain('最近联系');
  });

  it('selects no tab while its panel is folded, and the selected tab names the panel shown', () => {
    const overview = { today_reminders: [], overdue_reminders: [reminder], important_dates: [], recent_interactions: [] } as unknown as TodayOverview;
    render(<TodayActivityTabs overview={overview} {...handlers} />);
    const tabs = screen.getAllByRole('tab');
    expect(tabs).toHaveLength(4);
    // Folded at first: four tabs, none selected, no panel.
    expect(tabs.filter((tab) => tab.getAttribute('aria-selected') === 'true')).toEqual([]);
    expect(screen.queryByRole('tabpanel')).toBeNull();
    for (const [click, shown] of [
      ['逾期提醒', '逾期提醒'],
      ['逾期提醒', null],
      ['智能日期', '智能日期'],
      ['今日提醒', '今日提醒'],
    ] as const) {
      fireEvent.click(screen.getByText(click));
      const chosen = tabs.filter((tab) => tab.getAttribute('aria-selected') === 'true');
      const panel = screen.queryByRole('tabpanel');
      if (shown === null) {
        expect(chosen).toEqual([]);
        expect(panel).toBeNull();
      } else {
        expect(chosen.map((tab) => tab.textContent)).toEqual([expect.stringContaining(shown)]);
        expect(panel).not.toBeNull();
        expect(chosen[0]?.getAttribute('aria-controls')).toBe(panel?.id);
        expect(panel?.getAttribute('aria-labelledby')).toBe(chosen[0]?.id);
      }
    }
  });
});

describe('quickEditPayload', () => {
  const person = {
    id: 3,
    name: 'Ada',
    title: '工程师',
    phone: '123',
    email: 'a@b.c',
    city: '杭州',
    notes: null,
    wechat: 'ada_wx',
    social_accounts: [{ platform: 'email', account: 'x@y.z' }],
  } as unknown as PersonView;
  const base = quickEditFields(person);

  it.each([
    ['an unchanged form sends nothing', {}, null],
    ['a changed phone goes out trimmed with the name only', { phone: ' 456 ' }, { name: 'Ada', phone: '456' }],
    ['an emptied title is cleared', { title: ' ' }, { name: 'Ada', title: null, clear_fields: ['title'] }],
    ['a renamed person sends the trimmed name alone', { name: ' Ada L ' }, { name: 'Ada L' }],
    [
      'two edits, one emptied',
      { city: '', notes: '新备注' },
      { name: 'Ada', city: null, notes: '新备注', clear_fields: ['city'] },
    ],
  ])('%s', (_label, edits, expected) => {
    const current = { ...base, ...edits };
    expect(quickEditPayload(changedPayload(base, current, ['name']))).toEqual(expected);
  });

  it('never sends the accounts, the avatar or anything else the form does not show', () => {
    const payload = quickEditPayload(changedPayload(base, { ...base, email: '' }, ['name']));
    expect(Object.keys(payload ?? {}).sort()).toEqual(['clear_fields', 'email', 'name']);
  });
});
