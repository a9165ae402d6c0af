import { lookupEnglish } from './englishDictionary';

// Screens render a count and its noun as neighbouring text nodes ("1" then " 条待处理提醒"), or
// as neighbouring elements ("2" above "联系" on a tile), so the noun is translated alone. These
// nouns follow the count before them in English. Each row: the Chinese fragment, its English
// for one, and its English for any other count when that differs from the dictionary's (whose
// value is written for the noun standing alone, as a heading or a label).

const COUNTED_NOUNS: ReadonlyArray<readonly [fragment: string, one: string, many?: string]> = [
  ['条关系', 'relationship'],
  ['条待处理提醒', 'pending reminder'],
  ['天后', ' day later'],
  ['条提示。', 'more warning.'],
  ['人', 'person'],
  ['位', 'person'],
  ['位人物', 'person'],
  ['位，跳过', 'person, skipped'],
  ['位，准备导入', 'person, ready to import'],
  ['位。', 'person.'],
  ['次', 'time'],
  ['条联结', 'tie'],
  ['位通讯录联系人，请审核后导入。', 'contact loaded. Review it before importing.'],
  ['组织', 'organization', 'organizations'],
  ['关系', 'relationship', 'relationships'],
  ['联系', 'interaction', 'interactions'],
  ['互动', 'interaction', 'interactions'],
  ['提醒', 'reminder', 'reminders'],
  ['档案', 'archive', 'archives'],
  ['联系人', 'contact', 'contacts'],
  ['标签', 'tag', 'tags'],
  ['节点', 'node', 'nodes'],
  ['边', 'edge', 'edges'],
];

interface CountedForms {
  one: string;
  many: string;
}

/**
 * Fragment → English after a count. Keyed by the Chinese fragment and also by the dictionary's
 * English, for a screen that renders the fragment already translated.
 */
const counted: ReadonlyMap<string, CountedForms> = new Map(
  COUNTED_NOUNS.flatMap(([fragment, one, many]) => {
    const alone = lookupEnglish(fragment) ?? fragment;
    const forms = { one, many: many ?? alone };
    const rows: Array<[string, CountedForms]> = [[fragment, forms]];
    if (alone.trim() !== '' && alone !== fragment) rows.push([alone.trim(), { one: one.trim(), many: forms.many.trim() }]);
    return rows;
  }),
);

/** The English of a fragment after a count, or undefined when it is not a counted noun. */
export function countedNounOf(fragment: string, count: string): string | undefined {
  const forms = counted.get(fragment);
  if (forms === undefined) return undefined;
  return count === '1' ? forms.one : forms.many;
}
