import { useEffect, useState } from 'react';
import type { GraphTheme } from '../components/graphStyles';

function documentTheme(): GraphTheme {
  const root = document.documentElement;
  return root.classList.contains('dark') || root.getAttribute('data-theme') === 'dark' ? 'dark' : 'light';
}

/** The theme the page shows, followed as the settings switch it. */
export function useDocumentTheme(): GraphTheme {
  const [theme, setTheme] = useState<GraphTheme>(documentTheme);
  useEffect(() => {
    setTheme(documentTheme());
    if (typeof MutationObserver !== 'function') return undefined;
    const observer = new MutationObserver(() => setTheme(documentTheme()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['class', 'data-theme'] });
    return () => observer.disconnect();
  }, []);
  return theme;
}
