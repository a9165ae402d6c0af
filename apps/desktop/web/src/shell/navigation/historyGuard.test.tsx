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

// The history's moves as the browser makes them: later, one popstate each, all of them counted
// here, ahead of the guard.
let arrivals = 0;
function arrived(): void {
  arrivals += 1;
}

// jsdom makes a move of the history two turns of the task queue after it is asked for (each a
// timeout of 0, run in the order set, as the turns below are) and fires its popstate in the
// second; a declined move and the guard's way back take four. Twice that many turns let every
// move a step starts happen, so a fault that loses one fails on the count, not on a timeout.
const TURNS = 8;

function turn(): Promise<void> {
  return new Promise((resolve) => {
    setTimeout(resolve, 0);
  });
}

/** Takes a step and answers how many popstates the history's moves after it fired. */
async function move(step: () => void): Promise<number> {
  const before = arrivals;
  step();
  for (let i = 0; i < TURNS; i += 1) await turn();
  return arrivals - before;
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
  expect(await move(() => window.history.back())).toBe(1);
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
    expect(await move(step)).toBe(2);
    expect(asked).toHaveBeenCalledTimes(1);
    expect(asked).toHaveBeenCalledWith(UNSAVED_LEAVE_QUESTION);
    expect(address()).toBe(start);
    expect(useNavigationStore.getState().activeRoute).toBe(route);
    expect(heard).toEqual([]);
    expect(window.history.length).toBe(before);
    // The entries around it are where they were.
    asked.mockReturnValue(true);
    expect(await move(() => window.history.back())).toBe(1);
    expect(address()).toBe(start === '/profile' ? '/today' : '/profile');
  });

  it.each([
    ['back', () => window.history.back(), '/today', 'today'],
    ['forward', () => window.history.forward(), '/graph', 'graph'],
  ] as const)('leaves once the person agrees (%s)', async (_what, step, path, route) => {
    await atProfile();
    render(<TypedForm />);
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(true);
    expect(await move(step)).toBe(1);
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
    expect(await move(() => window.history.back())).toBe(2);
    expect(asked).toHaveBeenCalledWith(LEAVE_ENGLISH);
    expect(address()).toBe('/profile');
  });

  it('asks nothing without typed text, nor for a move within the page shown', async () => {
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(false);
    await atProfile();
    expect(useNavigationStore.getState().activeRoute).toBe('profile');
    render(<TypedForm />);
    openAddress('/profile?field=city');
    expect(await move(() => window.history.back())).toBe(1);
    expect(address()).toBe('/profile');
    expect(asked).not.toHaveBeenCalled();
  });

  it('counts an entry a script pushed by itself as the one after the page shown', async () => {
    await atProfile();
    render(<TypedForm />);
    window.history.pushState(null, '', '/persons');
    const asked = vi.spyOn(window, 'confirm').mockReturnValue(false);
    expect(await move(() => window.dispatchEvent(new PopStateEvent('popstate')))).toBe(2);
    expect(asked).toHaveBeenCalledTimes(1);
    expect(address()).toBe('/profile');
    expect(useNavigationStore.getState().activeRoute).toBe('profile');
  });
});
