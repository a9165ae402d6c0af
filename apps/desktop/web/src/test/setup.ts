import { afterEach } from 'vitest';
import { cleanup } from '@testing-library/react';
import i18next from 'i18next';
import { initI18n } from '../shell/i18n/i18n';

initI18n('zh-CN');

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
