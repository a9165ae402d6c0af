import { afterEach, describe, expect, it } from 'vitest';
import { applyTheme, readInitialTheme, showTheme, THEME_STORAGE_KEY } from './theme';

afterEach(() => {
  window.localStorage.clear();
  document.documentElement.classList.remove('dark');
  document.documentElement.removeAttribute('data-theme');
});

describe('the theme at start', () => {
  it('shows the stored choice on the root element without storing anything', () => {
    window.localStorage.setItem(THEME_STORAGE_KEY, 'dark');
    showTheme(readInitialTheme());
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    window.localStorage.clear();
    showTheme('light');
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBeNull();
    applyTheme('dark');
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe('dark');
  });
});
