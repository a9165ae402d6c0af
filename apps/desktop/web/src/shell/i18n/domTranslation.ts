import { countedNounOf } from './countFragments';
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
const FORM_CONTENT_TAGS: ReadonlySet<string> = new Set(['OPTION', 'OPTGROUP', 'TEXTAREA', 'SELECT']);

/**
 * Record text (names, titles, tags a person typed) is the person's own and reads the same on
 * every screen and in every language, however much it looks like a dictionary word.
 */
const RECORD_TEXT = '[translate="no"]';

function holdsFormContent(element: Element): boolean {
  if (FORM_CONTENT_TAGS.has(element.tagName)) return true;
  const editable = element.getAttribute('contenteditable');
  return editable !== null && editable !== 'false';
}

function splitEdges(text: string): [string, string, string] {
  // Trimming instead of a pattern: a pattern for the trailing blanks would be tried at every
  // position of the text, in the square of its length for a long run of blanks.
  const start = text.length - text.trimStart().length;
  const end = text.trimEnd().length;
  if (end <= start) return [text, '', ''];
  return [text.slice(0, start), text.slice(start, end), text.slice(end)];
}

function isBlank(node: Node): boolean {
  return node.nodeType === Node.TEXT_NODE && (node.nodeValue ?? '').trim() === '';
}

/** The nearest sibling that is not blank text, in one direction, or null. */
function sibling(node: Node, direction: 'previousSibling' | 'nextSibling'): Node | null {
  let next = node[direction];
  while (next !== null && isBlank(next)) next = next[direction];
  return next;
}

/** Whether a node is all its parent element holds, blank text aside. */
function aloneInParent(node: Node): boolean {
  return sibling(node, 'previousSibling') === null && sibling(node, 'nextSibling') === null && node.parentElement !== null;
}

/**
 * The count written just before a node, or null: a neighbouring text or element of digits
 * only; for a text alone in its element (a tile's label under its number), the element's
 * neighbour.
 */
function countBefore(node: Node): string | null {
  let before = sibling(node, 'previousSibling');
  if (before === null && node.parentElement !== null && aloneInParent(node)) before = sibling(node.parentElement, 'previousSibling');
  if (before === null) return null;
  const text = (before.nodeType === Node.TEXT_NODE ? before.nodeValue : before.textContent) ?? '';
  const count = text.trim();
  return /^[0-9]{1,9}$/.test(count) ? count : null;
}

/** The English of a text's trimmed core, after a count in the number the count asks for. */
function englishOf(core: string, count: string | null): string {
  if (count !== null) {
    const noun = countedNounOf(core, count);
    if (noun !== undefined) return noun;
  }
  return translateText(core);
}

/**
 * Decides what a text should show and updates its record. Returns the wanted text, or null when
 * nothing is to be written or remembered.
 */
function settle(
  current: string,
  record: TranslationRecord | undefined,
  trimEdges: boolean,
  count: string | null,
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
      wanted = `${leading}${englishOf(core, count)}${trailing}`;
    } else {
      wanted = translateText(source);
    }
  }
  if (known === undefined && wanted === current) return null;
  remember({ source, output: wanted });
  return wanted;
}

/** Translates a text node known to lie outside form content and record text. */
function translateFreeTextNode(node: Text): void {
  const text = node.nodeValue ?? '';
  if (text.trim() === '') return;
  const wanted = settle(text, textRecords.get(node), true, countBefore(node), (record) => textRecords.set(node, record));
  if (wanted !== null && wanted !== text) node.nodeValue = wanted;
}

export function translateTextNode(node: Text): void {
  const parent = node.parentElement;
  if (parent !== null && (parent.closest(FORM_CONTENT) !== null || parent.closest(RECORD_TEXT) !== null)) return;
  translateFreeTextNode(node);
}

export function translateAttributes(element: Element): void {
  for (const name of TRANSLATED_ATTRIBUTES) {
    const value = element.getAttribute(name);
    if (value === null || value === '') continue;
    let records = attributeRecords.get(element);
    const wanted = settle(value, records?.get(name), false, null, (record) => {
      if (records === undefined) {
        records = new Map();
        attributeRecords.set(element, records);
      }
      records.set(name, record);
    });
    if (wanted !== null && wanted !== value) element.setAttribute(name, wanted);
  }
}

/**
 * Depth first, each node before its children, children in document order. Where the walk
 * starts is looked up once; below it, form content and record text are known from the walk
 * itself, so each node costs one visit.
 */
export function translateSubtree(start: Node): void {
  const parent = start.parentElement;
  if (parent !== null && parent.closest(RECORD_TEXT) !== null) return;
  const startsInForm = parent !== null && parent.closest(FORM_CONTENT) !== null;
  const stack: Array<[Node, boolean]> = [[start, startsInForm]];
  while (stack.length > 0) {
    const entry = stack.pop();
    if (entry === undefined) break;
    const [node, inForm] = entry;
    let childrenInForm = inForm;
    if (node.nodeType === Node.ELEMENT_NODE) {
      const element = node as Element;
      if (element.getAttribute('translate') === 'no') continue;
      translateAttributes(element);
      childrenInForm = inForm || holdsFormContent(element);
    } else if (node.nodeType === Node.TEXT_NODE) {
      if (!inForm) translateFreeTextNode(node as Text);
      continue;
    }
    const children = node.childNodes;
    for (let i = children.length - 1; i >= 0; i -= 1) {
      const child = children[i];
      if (child !== undefined) stack.push([child, childrenInForm]);
    }
  }
}

/** A count that changed may change the noun after it ("1 relationship", "2 relationships"). */
function translateCountedNoun(count: Node): void {
  let after = sibling(count, 'nextSibling');
  // A count alone in its element: the noun is the text alone in the element after it.
  if (after === null && count.parentElement !== null && aloneInParent(count)) {
    const next = sibling(count.parentElement, 'nextSibling');
    const inside = next !== null && next.nodeType === Node.ELEMENT_NODE ? next.firstChild : null;
    after = inside !== null && inside.nodeType === Node.TEXT_NODE && aloneInParent(inside) ? inside : null;
  }
  if (after !== null && after.nodeType === Node.TEXT_NODE) translateTextNode(after as Text);
}

export function handleMutations(records: MutationRecord[]): void {
  for (const record of records) {
    if (record.type === 'characterData') {
      if (record.target.nodeType === Node.TEXT_NODE) {
        const node = record.target as Text;
        // The translator's own write coming back: already what it should be.
        if (textRecords.get(node)?.output === node.nodeValue) continue;
        translateTextNode(node);
        translateCountedNoun(node);
      }
    } else if (record.type === 'attributes') {
      if (record.target.nodeType === Node.ELEMENT_NODE) {
        const element = record.target as Element;
        const name = record.attributeName ?? '';
        if (attributeRecords.get(element)?.get(name)?.output === element.getAttribute(name)) continue;
        translateAttributes(element);
      }
    } else {
      record.addedNodes.forEach((added) => {
        // A node added and taken away again in the same batch is not shown.
        if (!added.isConnected) return;
        translateSubtree(added);
        if (added.nodeType === Node.TEXT_NODE) translateCountedNoun(added);
      });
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
