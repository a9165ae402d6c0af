import { currentLanguage, translateText } from './language';

/** What the page rendered into a node or attribute, and what the translator shows instead. */
interface TranslationRecord {
  source: string;
  output: string;
}

export const TRANSLATED_ATTRIBUTES = ['placeholder', 'title', 'aria-label', 'alt'] as const;

const textRecords = new WeakMap<Text, TranslationRecord>();
const attributeRecords = new WeakMap<Element, Map<string, TranslationRecord>>();

/**
 * Form controls hold what the user types or picks; their content is never rewritten, so a
 * translation can neither corrupt a value nor fight the renderer over it.
 */
const FORM_CONTENT = 'option, optgroup, textarea, select, [contenteditable]:not([contenteditable="false"])';

/**
 * Record text (names, titles, tags a person typed) is the person's own and reads the same on
 * every screen and in every language, however much it looks like a dictionary word.
 */
const RECORD_TEXT = '[translate="no"]';

function insideRecordText(node: Node): boolean {
  const parent = node.nodeType === Node.ELEMENT_NODE ? (node as Element) : node.parentElement;
  return parent !== null && parent.closest(RECORD_TEXT) !== null;
}

function insideFormContent(node: Node): boolean {
  const parent = node.parentElement;
  return parent !== null && parent.closest(FORM_CONTENT) !== null;
}

function splitEdges(text: string): [string, string, string] {
  const leading = /^\s*/u.exec(text)?.[0] ?? '';
  const rest = text.slice(leading.length);
  const trailing = /\s*$/u.exec(rest)?.[0] ?? '';
  return [leading, rest.slice(0, rest.length - trailing.length), trailing];
}

/**
 * Decides what a text should show and updates its record. Returns the wanted text, or null when
 * nothing is to be written or remembered.
 */
function settle(
  current: string,
  record: TranslationRecord | undefined,
  trimEdges: boolean,
  remember: (record: TranslationRecord) => void,
): string | null {
  let known = record;
  if (known !== undefined && current !== known.source && current !== known.output) {
    known = { source: current, output: current };
  }
  const source = known?.source ?? current;
  let wanted = source;
  if (currentLanguage() === 'en') {
    if (trimEdges) {
      const [leading, core, trailing] = splitEdges(source);
      wanted = `${leading}${translateText(core)}${trailing}`;
    } else {
      wanted = translateText(source);
    }
  }
  if (known === undefined && wanted === current) return null;
  remember({ source, output: wanted });
  return wanted;
}

export function translateTextNode(node: Text): void {
  const text = node.nodeValue ?? '';
  if (text.trim() === '') return;
  if (insideFormContent(node) || insideRecordText(node)) return;
  const wanted = settle(text, textRecords.get(node), true, (record) => textRecords.set(node, record));
  if (wanted !== null && wanted !== text) node.nodeValue = wanted;
}

export function translateAttributes(element: Element): void {
  for (const name of TRANSLATED_ATTRIBUTES) {
    const value = element.getAttribute(name);
    if (value === null || value === '') continue;
    let records = attributeRecords.get(element);
    const wanted = settle(value, records?.get(name), false, (record) => {
      if (records === undefined) {
        records = new Map();
        attributeRecords.set(element, records);
      }
      records.set(name, record);
    });
    if (wanted !== null && wanted !== value) element.setAttribute(name, wanted);
  }
}

/** Depth first, each node before its children, children in document order. */
export function translateSubtree(start: Node): void {
  const stack: Node[] = [start];
  while (stack.length > 0) {
    const node = stack.pop();
    if (node === undefined) break;
    if (node.nodeType === Node.ELEMENT_NODE) {
      if ((node as Element).getAttribute('translate') === 'no') continue;
      translateAttributes(node as Element);
    } else if (node.nodeType === Node.TEXT_NODE) translateTextNode(node as Text);
    const children = node.childNodes;
    for (let i = children.length - 1; i >= 0; i -= 1) {
      const child = children[i];
      if (child !== undefined) stack.push(child);
    }
  }
}

export function handleMutations(records: MutationRecord[]): void {
  for (const record of records) {
    if (record.type === 'characterData') {
      if (record.target.nodeType === Node.TEXT_NODE) translateTextNode(record.target as Text);
    } else if (record.type === 'attributes') {
      if (record.target.nodeType === Node.ELEMENT_NODE) translateAttributes(record.target as Element);
    } else {
      record.addedNodes.forEach((added) => translateSubtree(added));
    }
  }
}

/** Translates the whole tree under the element "root" and follows its changes until stopped. */
export function startDomTranslation(document: Document): () => void {
  const root = document.getElementById('root');
  if (root === null) return () => undefined;
  translateSubtree(root);
  const observer = new MutationObserver(handleMutations);
  observer.observe(root, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
    attributeFilter: [...TRANSLATED_ATTRIBUTES],
  });
  return () => observer.disconnect();
}
