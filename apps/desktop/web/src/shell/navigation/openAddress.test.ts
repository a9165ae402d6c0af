import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useNavigationStore } from './navigationStore';
import { openAddress, tidyAddress, tidyRecordAddress } from './openAddress';

const moves = vi.fn();

beforeEach(() => {
  useNavigationStore.setState({ activeRoute: 'today' });
  window.history.replaceState(null, '', '/today');
  window.addEventListener('popstate', moves);
});

afterEach(() => {
  window.removeEventListener('popstate', moves);
  moves.mockReset();
});

function location(): string {
  return `${window.location.pathname}${window.location.search}`;
}

describe('openAddress', () => {
  it.each([
    ['/persons?person=42', 'persons'],
    ['/interactions?person=7', 'interactions'],
    ['/tags?tag=3', 'tags'],
    ['/projects', 'projects'],
    ['/somewhere', 'today'],
  ])('moves to %s as a new history entry, on the route %s', (address, route) => {
    const before = window.history.length;
    openAddress(address);
    expect(location()).toBe(address);
    expect(window.history.length).toBe(before + 1);
    expect(useNavigationStore.getState().activeRoute).toBe(route);
    // An open page hears the move as it hears back and forward.
    expect(moves).toHaveBeenCalledTimes(1);
  });

  it('can take the place of the current entry', () => {
    const before = window.history.length;
    openAddress('/persons?new=true', { replace: true });
    expect(location()).toBe('/persons?new=true');
    expect(window.history.length).toBe(before);
    expect(useNavigationStore.getState().activeRoute).toBe('persons');
    expect(moves).toHaveBeenCalledTimes(1);
  });
});

describe('tidyAddress', () => {
  it('rewrites the address of the page shown, without a move', () => {
    window.history.replaceState(null, '', '/persons?person=42');
    useNavigationStore.setState({ activeRoute: 'persons' });
    const before = window.history.length;
    tidyAddress('/persons');
    expect(location()).toBe('/persons');
    expect(window.history.length).toBe(before);
    expect(useNavigationStore.getState().activeRoute).toBe('persons');
    expect(moves).not.toHaveBeenCalled();
  });
});

describe('tidyRecordAddress', () => {
  it.each([
    ['/persons?person=42', 'person', '/persons'],
    ['/persons?organization=3&stale=1', 'organization', '/persons'],
    ['/persons?stale=1', 'person', '/persons?stale=1'],
    ['/tags', 'tag', '/tags'],
  ])('on %s, closing the %s leaves %s without a move', (start, name, after) => {
    window.history.replaceState(null, '', start);
    const before = window.history.length;
    tidyRecordAddress('/persons', name);
    expect(location()).toBe(after);
    expect(window.history.length).toBe(before);
    expect(moves).not.toHaveBeenCalled();
  });
});
