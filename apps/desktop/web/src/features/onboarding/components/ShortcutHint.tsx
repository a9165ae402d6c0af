import { useEffect, useMemo, useState } from 'react';
import { Keyboard, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { SHORTCUT_HINT_STORAGE_KEY, shortcutHintItems } from '../api/onboardingSteps';
import { setStoredFlag, storedFlagIsSet } from '../api/storage';

export const SHORTCUT_HINT_DELAY_MS = 2_000;

export function ShortcutHint(): JSX.Element | null {
  const { t } = useTranslation();
  const [shown, setShown] = useState(false);
  const items = useMemo(() => shortcutHintItems(navigator.platform ?? ''), []);

  useEffect(() => {
    if (storedFlagIsSet(SHORTCUT_HINT_STORAGE_KEY)) return undefined;
    const timer = window.setTimeout(() => setShown(true), SHORTCUT_HINT_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, []);

  if (!shown) return null;
  const close = (): void => {
    setStoredFlag(SHORTCUT_HINT_STORAGE_KEY);
    setShown(false);
  };
  return (
    // Below the dialogs' level: under an open dialog the hint is dimmed with the page.
    <div className="pointer-events-none fixed inset-x-0 bottom-6 z-40 flex justify-center px-4" data-testid="shortcut-hint">
      <div className="pointer-events-auto flex items-center gap-3 rounded-2xl border border-paper-200 bg-white px-4 py-3 shadow-soft animate-slide-up">
        <Keyboard size={16} className="shrink-0 text-moss-600" aria-hidden="true" />
        <div className="min-w-0">
          <p className="text-xs font-bold text-ink-800">{t('快捷键')}</p>
          <div className="mt-1 flex flex-wrap gap-x-3 gap-y-1">
            {items.map((item) => (
              <span key={item.label} className="inline-flex items-center gap-1">
                <kbd className="rounded border border-paper-200 bg-paper-100/70 px-1 font-mono text-[9px] font-bold text-ink-700">
                  {item.key}
                </kbd>
                <span className="text-[10px] text-ink-500">{item.label}</span>
              </span>
            ))}
          </div>
        </div>
        <button type="button" aria-label="关闭" className="shrink-0 rounded-md p-1 text-ink-400 hover:text-ink-700" onClick={close}>
          <X size={14} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
