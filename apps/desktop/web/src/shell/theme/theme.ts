export type Theme = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'quillory-theme';

/** The stored theme, else the platform's colour-scheme preference. */
export function readInitialTheme(): Theme {
  try {
    const stored = window.localStorage.getItem(THEME_STORAGE_KEY);
    if (stored === 'light' || stored === 'dark') return stored;
  } catch {
    // No storage: fall back to the platform's preference.
  }
  const prefersDark = typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: dark)').matches;
  return prefersDark ? 'dark' : 'light';
}

/** Marks the root element for the theme's tokens, without remembering anything. */
export function showTheme(theme: Theme): void {
  const root = document.documentElement;
  root.classList.toggle('dark', theme === 'dark');
  root.setAttribute('data-theme', theme);
}

/** Marks the root element for the theme's tokens and remembers the choice. */
export function applyTheme(theme: Theme): void {
  showTheme(theme);
  try {
    window.localStorage.setItem(THEME_STORAGE_KEY, theme);
  } catch {
    // The theme still applies for this session.
  }
}
