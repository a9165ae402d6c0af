import { render } from '@testing-library/react';
import i18next from 'i18next';
import type { ReactElement } from 'react';
import { startDomTranslation } from '../shell/i18n/domTranslation';

const HAN = /[\u3400-\u9fff]/;
let stop: () => void = () => undefined;

/** Renders under the element "root" and runs the page's translator there in English. */
export async function renderInEnglish(ui: ReactElement): Promise<HTMLElement> {
  const root = document.createElement('div');
  root.id = 'root';
  document.body.appendChild(root);
  render(ui, { container: root });
  await i18next.changeLanguage('en');
  stop = startDomTranslation(document);
  return root;
}

/** Ends the translator that `renderInEnglish` started; the suite's clean-up does the rest. */
export function stopEnglish(): void {
  stop();
  stop = () => undefined;
}

/**
 * The page's own texts left in Chinese: texts outside the records' own, and the four translated
 * attributes once the given record texts are taken out of them.
 */
export function chineseLeft(root: HTMLElement, recordTexts: readonly string[] = []): string[] {
  const left: string[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
    if (node.parentElement?.closest('[translate="no"]') === null && HAN.test(node.nodeValue ?? '')) left.push(node.nodeValue ?? '');
  }
  for (const element of root.querySelectorAll('*')) {
    for (const name of ['aria-label', 'title', 'alt', 'placeholder']) {
      const value = element.getAttribute(name);
      if (value === null) continue;
      const own = recordTexts.reduce((text, record) => text.replaceAll(record, ''), value);
      if (HAN.test(own)) left.push(`${name}=${value}`);
    }
  }
  return left;
}

/** An element's words as a reader meets them: its texts in order, blanks between them folded. */
export function wordsOf(element: Element | null | undefined): string {
  if (element === null || element === undefined) return '';
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  const texts: string[] = [];
  for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) texts.push(node.nodeValue ?? '');
  return texts.join(' ').replace(/\s+/g, ' ').trim();
}
