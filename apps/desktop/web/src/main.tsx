import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles/index.css';
import { App } from './app/App';
import { AppProviders } from './app/AppProviders';
import { DomTranslator } from './shell/i18n/DomTranslator';
import { reportPageState } from './shell/bridge/pageStateReport';
import { guardHistoryMoves } from './shell/navigation/historyGuard';
import { initI18n } from './shell/i18n/i18n';
import { readInitialTheme, showTheme } from './shell/theme/theme';

initI18n();
// The window's own texts speak the page's language, and its close asks while text is unsaved.
reportPageState();
// Before any page listens to the history: a move back or forward that would lose typed text asks.
guardHistoryMoves();
// The screens before the main view (connecting, workspace setup) wear the theme too.
showTheme(readInitialTheme());

const host = document.getElementById('root');
if (host !== null) {
  createRoot(host).render(
    <StrictMode>
      <DomTranslator />
      <AppProviders>
        <App />
      </AppProviders>
    </StrictMode>,
  );
}
