// How archives read on screen: sizes, parse states, field labels and the suggestion rows.
import type { ArchiveDto, PersonView } from '../api/nativeShapes';

/** "无文件" for nothing; bytes, then KB and MB with one decimal. */
export function formatFileSize(bytes: number | null | undefined): string {
  if (bytes === null || bytes === undefined || bytes === 0) return '无文件';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

export function parseStatusLabel(status: string | null | undefined): string {
  if (status === 'parsed') return '已解析';
  if (status === 'failed') return '解析失败';
  return '待解析';
}

const PARSED_FIELD_LABELS: Readonly<Record<string, string>> = {
  title: '职位 / 身份',
  city: '城市',
  email: '邮箱',
  phone: '手机',
  skills: '技能关键词',
  tag_suggestions: '标签建议',
};

export function parsedFieldLabel(key: string): string {
  return PARSED_FIELD_LABELS[key] ?? key;
}

export const NOTHING_TO_APPLY = '已解析，没有可应用到人物档案的字段。';

/** The parse state of an archive; `suggests` says whether its parse offers anything to apply. */
export function archiveStatusText(archive: Pick<ArchiveDto, 'parse_status' | 'applied_at'>, suggests = true): string {
  if (archive.parse_status === 'parsed') {
    if (!suggests) return NOTHING_TO_APPLY;
    return archive.applied_at !== null && archive.applied_at !== '' ? '已解析并应用过，可重新选择字段应用。' : '已解析，可选择字段应用到人物档案。';
  }
  if (archive.parse_status === 'failed') return '解析失败，请查看错误或换一个文件。';
  return '尚未解析。';
}

export interface SuggestionRow {
  key: string;
  label: string;
  current: string;
  value: string;
}

const SUGGESTED_FIELDS: ReadonlyArray<readonly [key: string, label: string]> = [
  ['name', '姓名'],
  ['nickname', '昵称'],
  ['phone', '手机'],
  ['wechat', '微信'],
  ['email', '邮箱'],
  ['city', '城市'],
  ['title', '职位'],
  ['notes', '备注'],
];

function parsedFieldsOf(archive: ArchiveDto | null): Record<string, unknown> | null {
  const fields = archive?.parsed_fields;
  return typeof fields === 'object' && fields !== null && !Array.isArray(fields) ? (fields as Record<string, unknown>) : null;
}

function currentValue(person: PersonView | null, key: string): string {
  if (person === null) return '';
  if (key === 'organization') return person.organization?.name ?? '';
  const value = (person as unknown as Record<string, unknown>)[key];
  return typeof value === 'string' ? value : '';
}

/**
 * The values an apply would write into the person, beside what the person holds now. Each row
 * shows the very value the apply copies (the archive's parsed fields), the notes row included;
 * only the person's own text fields are offered (the apply writes no organization), and tag
 * suggestions are shown but never applied.
 */
export function archiveSuggestionRows(archive: ArchiveDto | null, person: PersonView | null): SuggestionRow[] {
  const fields = parsedFieldsOf(archive);
  if (fields === null) return [];
  const rows: SuggestionRow[] = [];
  for (const [key, label] of SUGGESTED_FIELDS) {
    const value = fields[key];
    // A blank suggestion writes nothing, so it is not offered.
    if (typeof value !== 'string' || value.trim() === '') continue;
    rows.push({ key, label, current: currentValue(person, key), value });
  }
  const tags = fields['tag_suggestions'];
  if (Array.isArray(tags) && tags.length > 0) {
    rows.push({ key: 'tags', label: '标签建议', current: '', value: tags.map(String).join('，') });
  }
  return rows;
}

/** The value of a parsed field as the parse result shows it, or null when it is empty. */
export function parsedFieldText(value: unknown): string | null {
  if (value === null || value === undefined || value === '') return null;
  if (Array.isArray(value)) return value.map((entry) => (typeof entry === 'string' ? entry : JSON.stringify(entry))).join('、');
  return typeof value === 'string' ? value : JSON.stringify(value);
}

/** The label of a suggested field as its row names it. */
export function suggestedFieldLabel(key: string): string {
  return SUGGESTED_FIELDS.find(([known]) => known === key)?.[1] ?? parsedFieldLabel(key);
}
