import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PersonView } from '../api/activityTypes';
import { DECK_STATE_KEY, type DeckCard } from '../hooks/todayDeck';
import { quickEditPayload } from './QuickPersonEdit';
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
    fireEvent.click(screen.getByLabelText('选择P1', { selector: '[role="button"]' }));
    expect(counter()).toBe('1 / 4');
    fireEvent.click(screen.getByLabelText('打开P1的人物档案'));
    expect(onOpenPerson).toHaveBeenCalledWith(1);
  });

  it('shows the spinner before the overview and the empty text without cards', () => {
    const { rerender } = render(<TodayDeck cards={null} onOpenPerson={() => undefined} onRecord={() => undefined} />);
    expect(screen.getByLabelText('正在加载今日关注')).toBeTruthy();
    rerender(<TodayDeck cards={[]} onOpenPerson={() => undefined} onRecord={() => undefined} />);
    expect(screen.getByText('暂无相识')).toBeTruthy();
  });
});

describe('quickEditPayload', () => {
  const person = {
    id: 3,
    name: 'Ada',
    wechat: 'ada_wx',
    telegram: null,
    whatsapp: null,
    social_accounts: [{ platform: 'email', account: 'x@y.z' }],
  } as unknown as PersonView;

  it('trims, clears the empty fields in their order and keeps the accounts with the WeChat one', () => {
    const payload = quickEditPayload(person, { name: ' Ada L ', title: ' ', phone: '123 ', email: '', city: '杭州', notes: '' });
    expect(payload).toMatchObject({
      name: 'Ada L',
      title: null,
      phone: '123',
      email: null,
      city: '杭州',
      notes: null,
      wechat: 'ada_wx',
      clear_fields: ['title', 'email', 'notes'],
    });
    expect(payload.social_accounts?.map((account) => account.platform)).toContain('wechat');
  });
});
