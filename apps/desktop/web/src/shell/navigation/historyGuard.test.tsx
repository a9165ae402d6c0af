import { render } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UNSAVED_LEAVE_QUESTION } from '../forms/unsavedClose';
import { useUnsavedPageForm } from '../forms/unsavedEditors';
import { guardHistoryMoves } from './historyGuard';
import { useNavigationStore } from './navigationStore';
import { openAddress } from './openAddress';
import { syncRouteFromLocation } from './routeSync';

const LEAVE_ENGLISH = 'Your changes are not saved. Leaving this page loses them. Leave anyway?';

/** A form of the page holding typed text. */
function TypedForm(): null {
  useUnsavedPageForm(true);
  return null;
}

// Every move of the history that reaches the pages, after the guard.
const heard: string[] = [];
function hear(): void {
  heard.push(address());
}

function address(): string {
  return `${window.location.pathname}${window.location.search}`;
}

// The history's moves as the browser makes them: later, one popstate each, all of them seen
// here, ahead of the guard.
let arrivals = 0;
let waiting: { count: number; done: () => void } | null = null;
function arrived(): void {
  arrivals += 1;
  if (waiting !== null && arrivals >= waiting.count) waiting.done();
}

/** Takes a step and waits for the history's `popstates` moves that follow it. */
async function move(step: () => void, popstates = 1): Promise<void> {
  const count = arrivals + popstates;
  const all = new Promise<void>((resolve) => {
    waiting = { count, done: resolve };
  });
  step();
  await all;
  waiting = null;
}

let unguard: () => void = () => undefined;

beforeEach(() => {
  window.history.replaceState(null, '', '/today');
  useNavigationStore.setState({ activeRoute: 'today' });
  window.addEventListener('popstate', arrived, { capture: true });
  unguard = guardHistoryMoves();
  window.addEventListener('popstate', syncRouteFromLocation);
  window.addEventListener('popstate', hear);
  // At 我, one move past 今日, with 脉络 ahead of it.
  openAddress('/profile');
  openAddress('/graph');
  heard.length = 0;
});

afterEach(() => {
  window.removeEventListener('popstate', syncRouteFromLocation);
  window.removeEventListener('popstate', hear);
  unguard();
  window.removeEventListener('popstate', arrived, { capture: true });
  vi.restoreAllMocks();
});

async function atProfile(): Promise<void> {
  await move(() => window.history.back());
  expect(address()).toBe('/profile');
  heard.length = 0;
}

describe('a move of the history away from typed text', () => {
  it.each([
    ['back', '/profile', () => window.history.back()],
    ['forward', '/profile', () => window.history.forward()],
    ['two back', '/graph', () => window.history.go(-2)],
  ] as const)('asks first (%s); declined, the entry, the address and the page stay', async (_what, start, step) => {
    if (start === '/profile') await atProfile();
    const route = useNavigationStore.getState().activeRoute;
    const before = window.history.length;
    render(<TypedForm />);
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(false);
    // The move, then the history's way back to the entry shown.
    await move(step, 2);
    expect(asked).toHaveBeenCalledTimes(1);
    expect(asked).toHaveBeenCalledWith(UNSAVED_LEAVE_QUESTION);
    expect(address()).toBe(start);
    expect(useNavigationStore.getState().activeRoute).toBe(route);
    expect(heard).toEqual([]);
    expect(window.history.length).toBe(before);
    // The entries around it are where they were.
    asked.mockReturnValue(true);
    await move(() => window.history.back());
    expect(address()).toBe(start === '/profile' ? '/today' : '/profile');
  });

  it.each([
    ['back', () => window.history.back(), '/today', 'today'],
    ['forward', () => window.history.forward(), '/graph', 'graph'],
  ] as const)('leaves once the person agrees (%s)', async (_what, step, path, route) => {
    await atProfile();
    render(<TypedForm />);
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(true);
    await move(step);
    expect(asked).toHaveBeenCalledTimes(1);
    expect(address()).toBe(path);
    expect(useNavigationStore.getState().activeRoute).toBe(route);
    expect(heard).toEqual([path]);
  });

  it('asks in English in English mode', async () => {
    await atProfile();
    await i18next.changeLanguage('en');
    render(<TypedForm />);
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(false);
    await move(() => window.history.back(), 2);
    expect(asked).toHaveBeenCalledWith(LEAVE_ENGLISH);
    expect(address()).toBe('/profile');
  });

  it('asks nothing without typed text, nor for a move within the page shown', async () => {
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(false);
    await atProfile();
    expect(useNavigationStore.getState().activeRoute).toBe('profile');
    render(<TypedForm />);
    openAddress('/profile?field=city');
    await move(() => window.history.back());
    expect(address()).toBe('/profile');
    expect(asked).not.toHaveBeenCalled();
  });

  it('counts an entry a script pushed by itself as the one after the page shown', async () => {
    await atProfile();
    render(<TypedForm />);
    window.history.pushState(null, '', '/persons');
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(false);
    await move(() => window.dispatchEvent(new PopStateEvent('popstate')), 2);
    expect(asked).toHaveBeenCalledTimes(1);
    expect(address()).toBe('/profile');
    expect(useNavigationStore.getState().activeRoute).toBe('profile');
  });
});
