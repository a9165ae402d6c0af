import { afterEach } from 'vitest';
import { cleanup, configure } from '@testing-library/react';
import i18next from 'i18next';
import { initI18n } from '../shell/i18n/i18n';

initI18n('zh-CN');

// Waiting for a screen to settle is about order, not speed; a busy machine may take seconds.
configure({ asyncUtilTimeout: 10_000 });

afterEach(async () => {
  cleanup();
  delete window.__QUILLORY__;
  window.localStorage.clear();
  if (i18next.language !== 'zh-CN') await i18next.changeLanguage('zh-CN');
  window.localStorage.clear();
  window.history.replaceState(null, '', '/');
  document.documentElement.className = '';
  document.documentElement.removeAttribute('data-theme');
});
