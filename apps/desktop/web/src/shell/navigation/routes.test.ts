import { beforeEach, describe, expect, it } from 'vitest';
import { useNavigationStore } from './navigationStore';
import { syncRouteFromLocation } from './routeSync';
import { routeFromLocation } from './routeKeys';
import { queryKeysForDomains } from './queryKeys';

beforeEach(() => {
  useNavigationStore.setState({ activeRoute: 'today', graphFocus: null });
});

describe('routeFromLocation', () => {
  it.each([
    ['/today', 'today'],
    ['/profile', 'profile'],
    ['/persons', 'persons'],
    ['/tags', 'tags'],
    ['/graph', 'graph'],
    ['/archives', 'archives'],
    ['/interactions', 'interactions'],
    ['/reminders', 'reminders'],
    ['/projects', 'projects'],
    ['/', 'today'],
    ['/settings', 'today'],
    ['/graph/', 'today'],
  ])('%s → %s', (path, route) => {
    expect(routeFromLocation(path)).toBe(route);
  });
});

describe('queryKeysForDomains', () => {
  it.each([
    [['people', 'persons'], ['persons']],
    [['relationship-types', 'tags', 'tags'], ['relationship-types', 'tags']],
    [['custom'], ['custom']],
    [['', 42, 'profile'], ['profile']],
  ])('%j → %j', (domains, keys) => {
    expect(queryKeysForDomains(domains)).toEqual(keys);
  });
});

describe('route synchronisation', () => {
  it('replaces "/" with "/today"', () => {
    window.history.replaceState(null, '', '/');
    const before = window.history.length;
    syncRouteFromLocation();
    expect(window.location.pathname).toBe('/today');
    expect(window.history.length).toBe(before);
    expect(useNavigationStore.getState().activeRoute).toBe('today');
  });

  it.each([
    ['/graph?focus=p-1&depth=2', { nodeId: 'p-1', depth: 2 }],
    ['/graph?focus=p-1&depth=3', { nodeId: 'p-1', depth: 1 }],
    ['/graph?focus=p-1&depth=', { nodeId: 'p-1', depth: 1 }],
    ['/graph?focus=p-1&depth=two', { nodeId: 'p-1', depth: 1 }],
    ['/graph?focus=p-1', { nodeId: 'p-1', depth: 1 }],
    ['/graph?focus=%E5%BC%A0&depth=2', { nodeId: '张', depth: 2 }],
    ['/graph?focus=', null],
    ['/graph', null],
  ])('%s focuses %j without a new history entry', (location, focus) => {
    window.history.replaceState(null, '', location);
    const before = window.history.length;
    syncRouteFromLocation();
    expect(useNavigationStore.getState()).toMatchObject({ activeRoute: 'graph', graphFocus: focus });
    expect(window.history.length).toBe(before);
    expect(`${window.location.pathname}${window.location.search}`).toBe(location);
  });

  it('navigateToGraphFocus always pushes an entry', () => {
    window.history.replaceState(null, '', '/graph?focus=a%20b&depth=2');
    const before = window.history.length;
    useNavigationStore.getState().navigateToGraphFocus('a b', 2);
    expect(window.history.length).toBe(before + 1);
    expect(`${window.location.pathname}${window.location.search}`).toBe('/graph?focus=a%20b&depth=2');
    expect(useNavigationStore.getState().graphFocus).toEqual({ nodeId: 'a b', depth: 2 });
  });
});
