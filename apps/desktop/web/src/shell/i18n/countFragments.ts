import { lookupEnglish } from './englishDictionary';

// Screens render a count and its noun as neighbouring text nodes ("1" then " 条待处理提醒"), so
// the noun is translated alone. These nouns take their singular English when the text just
// before them is the count 1. Each row: the Chinese fragment, its English for one.

const SINGULAR_BY_FRAGMENT: ReadonlyArray<readonly [string, string]> = [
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
];

/**
 * Fragment → English for a count of one. Keyed by the Chinese fragment and also by its plural
 * English, for a screen that renders the fragment already translated.
 */
const singular: ReadonlyMap<string, string> = new Map(
  SINGULAR_BY_FRAGMENT.flatMap(([fragment, one]) => {
    const many = lookupEnglish(fragment);
    const rows: Array<[string, string]> = [[fragment, one]];
    if (many !== undefined && many.trim() !== '') rows.push([many.trim(), one.trim()]);
    return rows;
  }),
);

/** The English of a fragment for a count of one, or undefined when it is not a counted noun. */
export function singularOf(fragment: string): string | undefined {
  return singular.get(fragment);
}

export { SINGULAR_BY_FRAGMENT };
