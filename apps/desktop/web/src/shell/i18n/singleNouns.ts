import { translateText, type LanguageCode } from './language';

// The dictionary's English for a record kind's word is the name of its list or tab ("People",
// "Tags"), as headings and menus show it. A row about one record names that record's kind in
// the singular instead; the same Chinese word cannot hold both, so the singular is kept here and
// read only where a text names the kind of one record.

const SINGLE_NOUNS: ReadonlyMap<string, string> = new Map([
  ['人物', 'Person'],
  ['组织', 'Organization'],
  ['标签', 'Tag'],
  ['关系类型', 'Relationship type'],
  ['联系记录', 'Interaction'],
  ['项目', 'Project'],
  ['关系', 'Relationship'],
  ['提醒', 'Reminder'],
  ['档案', 'Archive'],
  ['附件', 'Attachment'],
  ['我的资料', 'My profile'],
]);

/** A kind's word as it names one record: the singular in English, the word itself in Chinese. */
export function singleNounText(text: string, language: LanguageCode): string {
  if (language !== 'en') return text;
  return SINGLE_NOUNS.get(text) ?? translateText(text);
}
