import i18next from 'i18next';
import { hasUnsavedEditor, onUnsavedEditorsChange } from '../forms/unsavedEditors';
import { currentLanguage } from '../i18n/language';
import { desktopBridge, type PageStateReport } from './desktopBridge';

/**
 * Keeps the window told of the page's language (its own texts follow it) and of whether an
 * editor holds unsaved text (its close asks first then): once now, and again at each change.
 * Returns the function that stops it.
 */
export function reportPageState(): () => void {
  let sent: PageStateReport | null = null;
  const send = (): void => {
    const state: PageStateReport = { language: currentLanguage(), unsaved: hasUnsavedEditor() };
    if (sent !== null && sent.language === state.language && sent.unsaved === state.unsaved) return;
    const bridge = desktopBridge();
    if (bridge === null || typeof bridge.reportState !== 'function') return;
    sent = state;
    bridge.reportState(state);
  };
  send();
  const stopEditors = onUnsavedEditorsChange(send);
  i18next.on('languageChanged', send);
  return () => {
    stopEditors();
    i18next.off('languageChanged', send);
  };
}
