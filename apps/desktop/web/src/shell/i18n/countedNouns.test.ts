import { afterEach, describe, expect, it } from 'vitest';
import i18next from 'i18next';
import { startDomTranslation } from './domTranslation';

// A count and its noun as the screens draw them, in English: the noun follows the count.

let stop: () => void = () => undefined;

/** Starts the translator in English over rows drawn as the screens draw them. */
async function english(rows: HTMLElement[]): Promise<HTMLElement> {
  document.body.innerHTML = '<div id="root"></div>';
  const root = document.getElementById('root') as HTMLElement;
  root.append(...rows);
  stop();
  await i18next.changeLanguage('en');
  stop = startDomTranslation(document);
  return root;
}

function element(tag: string, ...children: Array<string | HTMLElement>): HTMLElement {
  const made = document.createElement(tag);
  made.append(...children);
  return made;
}

/** A row's words as a reader meets them: its texts in order, blanks between them folded. */
function words(row: Element): string {
  const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
  const texts: string[] = [];
  for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) texts.push(node.nodeValue ?? '');
  return texts.join(' ').replace(/\s+/g, ' ').trim();
}

async function settle(): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 0));
}

afterEach(async () => {
  stop();
  stop = () => undefined;
  document.body.innerHTML = '';
  await i18next.changeLanguage('zh-CN');
});

/** How the screens lay a count and its noun out. */
const LAYOUTS: ReadonlyArray<[string, (count: number, noun: string) => HTMLElement]> = [
  // "1 人" in one element: two text nodes
  ['neighbouring texts', (count, noun) => element('p', String(count), ` ${noun}`)],
  // the project card's footer: the count and the noun each in a span of its own
  ['neighbouring spans', (count, noun) => element('p', element('span', String(count)), element('span', ` ${noun}`))],
  // the profile's counters and the network report's tiles: the number above its label
  ['a tile', (count, noun) => element('div', element('div', String(count)), element('div', noun))],
];

describe('counted nouns', () => {
  it.each<[string, string, string, string]>([
    ['组织', '0 organizations', '1 organization', '2 organizations'],
    ['联系', '0 interactions', '1 interaction', '2 interactions'],
    ['关系', '0 relationships', '1 relationship', '2 relationships'],
    ['提醒', '0 reminders', '1 reminder', '2 reminders'],
    ['档案', '0 archives', '1 archive', '2 archives'],
    ['联系人', '0 contacts', '1 contact', '2 contacts'],
    ['互动', '0 interactions', '1 interaction', '2 interactions'],
    ['标签', '0 tags', '1 tag', '2 tags'],
    ['人', '0 people', '1 person', '2 people'],
    ['次', '0 times', '1 time', '2 times'],
    ['条关系', '0 relationships', '1 relationship', '2 relationships'],
    ['条联结', '0 ties', '1 tie', '2 ties'],
    ['条待处理提醒', '0 pending reminders', '1 pending reminder', '2 pending reminders'],
  ])('%s after 0, 1 and 2 reads %s, %s, %s in every layout', async (noun, none, one, two) => {
    for (const [layout, html] of LAYOUTS) {
      const root = await english([0, 1, 2].map((count) => html(count, noun)));
      const shown = Array.from(root.children).map(words);
      expect(shown, layout).toEqual([none, one, two]);
    }
  });

  it.each<[string, string, string]>([
    ['Nodes', '1 node', '3 nodes'],
    ['Edges', '1 edge', '3 edges'],
    ['Contacts', '1 contact', '3 contacts'],
  ])('a noun the screen translated itself (%s) follows its count too', async (noun, one, three) => {
    const root = await english([1, 3].map((count) => element('p', element('span', String(count)), ' ', noun)));
    expect(Array.from(root.children).map(words)).toEqual([one, three]);
  });

  it('leaves a noun with no count before it as the dictionary has it', async () => {
    const root = await english([element('div', element('div', '组织'), element('div', '2')), element('button', '关系'), element('p', '联系')]);
    expect(Array.from(root.children).map(words)).toEqual(['Organizations 2', 'Relationships', 'Interactions']);
  });

  it('changes the noun when the count in the element before it changes', async () => {
    const count = element('div', '1');
    const root = await english([element('div', count, element('div', '联系'))]);
    expect(words(root)).toBe('1 interaction');
    (count.firstChild as Text).nodeValue = '4';
    await settle();
    expect(words(root)).toBe('4 interactions');
    (count.firstChild as Text).nodeValue = '1';
    await settle();
    expect(words(root)).toBe('1 interaction');
  });
});
