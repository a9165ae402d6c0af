import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import i18next from 'i18next';
import { afterEach, describe, expect, it } from 'vitest';
import type { PendingOperationView } from '../../../shell/bridge';
import { queuedWrite } from '../../../test/queuedWrite';
import { translateText } from '../../../shell/i18n/language';
import { singleNounText } from '../../../shell/i18n/singleNouns';
import { shownDate } from '../../../shell/i18n/dateText';
import {
  discardQuestion,
  heldCount,
  heldNoticeText,
  heldReason,
  pendingFieldLabel,
  pendingKindLabel,
  pendingOperationLabel,
  pendingRecordLabel,
  shownWrites,
  shownWrittenText,
  waitsBehindHeld,
} from './pendingWrites';

const CONFLICT = { held: true, held_code: 'conflict', held_message: '待提交操作与当前 Workspace 版本冲突。' };
const UNREADABLE = {
  held: true,
  held_code: 'corrupt_data',
  held_message: '待提交操作解析失败：unknown variant',
  error: '待提交操作解析失败：unknown variant',
  name: null,
  operation: null,
  writes: [],
};

// A write that can be read, held because its record's file in the folder cannot be.
const FILE_UNREADABLE = {
  held: true,
  held_code: 'corrupt_data',
  held_message: '此记录在仓库中的文件无法读取，修好该文件后才能写入。',
};

const HAN = /\p{Script=Han}/u;
// The kinds of record the native side stores, by the names its writes carry.
const NATIVE_KINDS: string[] = [
  ...(readFileSync(join(__dirname, '..', '..', '..', '..', '..', '..', '..', 'core', 'src', 'model', 'entity_type.cpp'), 'utf8').match(/kNames = \{([^}]*)\}/)?.[1] ?? '').matchAll(/"(\w+)"/g),
].map((match) => match[1] ?? '');

afterEach(async () => {
  await i18next.changeLanguage('zh-CN');
});

describe('why a queued write is held', () => {
  it.each([
    ['a write that only waits', {}, null, null],
    ['a conflict', CONFLICT, '与其他设备的修改冲突', 'Conflicts with a change made on another device'],
    ['a row that cannot be read', UNREADABLE, '无法读取', 'Cannot be read'],
    [
      'a record whose file cannot be read',
      FILE_UNREADABLE,
      '此记录在仓库中的文件无法读取，修好该文件后才能写入。',
      "This record's file in the vault cannot be read; it can be written once the file is mended.",
    ],
    [
      "the folder's own error",
      { held: true, held_code: 'corrupt_data', held_message: '墓碑 JSON 损坏：expected `"`' },
      '墓碑 JSON 损坏：expected `"`',
      null,
    ],
  ])('%s', async (_label, patch, chinese, english) => {
    const view = queuedWrite(patch as Partial<PendingOperationView>);
    expect(heldReason(view)).toBe(chinese);
    if (english === null) return;
    await i18next.changeLanguage('en');
    expect(translateText(chinese ?? '')).toBe(english);
  });
});

describe('how a queued write names itself', () => {
  it.each([
    ['a named record', {}, '人物', '修改', 'Bob'],
    ['a delete', { name: null, operation: 'delete', writes: [] }, '人物', '删除', '3d813cbb-47fb-42ba-91df-831e1593ac29'],
    ['a file', { entity_type: 'attachment', name: null, operation: 'remove_file', writes: [] }, '附件', '删除文件', '3d813cbb-47fb-42ba-91df-831e1593ac29'],
    ['a row without its record', { ...UNREADABLE, entity_id: '' }, '人物', '无法读取', '无法读取'],
  ])('%s', (_label, patch, kind, operation, record) => {
    const view = queuedWrite(patch as Partial<PendingOperationView>);
    expect([pendingKindLabel(view), pendingOperationLabel(view), pendingRecordLabel(view)]).toEqual([kind, operation, record]);
  });

  // One row is one record: its kind reads in the singular in English, where the same word
  // heading a list of the kind reads as many.
  it("reads a row's kind as one record, where the list of the kind reads as many", async () => {
    const kind = pendingKindLabel(queuedWrite({ entity_type: 'person' }));
    expect(singleNounText(kind, 'zh-CN')).toBe('人物');
    await i18next.changeLanguage('en');
    expect([singleNounText(kind, 'en'), translateText(kind)]).toEqual(['Person', 'People']);
  });

  // Every kind the native side writes, and a file's removal: each in words of its own in both
  // languages, never by the name it is stored under.
  it('names every kind of record a write can be for in words of both languages', async () => {
    expect(NATIVE_KINDS).toContain('relationship_type');
    const kinds = [...NATIVE_KINDS, 'attachment'];
    const chinese = kinds.map((kind) => pendingKindLabel(queuedWrite({ entity_type: kind })));
    expect(chinese.filter((label) => !HAN.test(label))).toEqual([]);
    await i18next.changeLanguage('en');
    const english = chinese.map((label) => singleNounText(label, 'en'));
    expect(english.filter((label, index) => HAN.test(label) || label === kinds[index] || !/^[A-Z]/.test(label))).toEqual([]);
    expect(new Set(english).size).toBe(kinds.length);
  });

  it.each([
    ['a person', 'person', 'title', '职位', 'Position'],
    ['an archive', 'archive', 'title', '标题', 'Title'],
    ['an interaction', 'interaction', 'title', '标题', 'Title'],
    ['a person', 'person', 'name', '名称', null],
    ['a person', 'person', 'nickname', 'nickname', null],
  ])("names %s's %s field as its form does", async (_label, entityType, field, chinese, english) => {
    expect(pendingFieldLabel(queuedWrite({ entity_type: entityType }), field)).toBe(chinese);
    if (english === null) return;
    await i18next.changeLanguage('en');
    expect(translateText(chinese)).toBe(english);
  });

  // The program's own stamps and an archive's bookkeeping are no words of the person's: the
  // list leaves them out for every kind, and keeps what the person wrote.
  it('shows no field the program keeps for itself, of any kind', () => {
    const stamps = [
      { field: 'created_at', value: '2024-05-01T08:30:00+00:00' },
      { field: 'updated_at', value: '2024-05-01T08:30:00+00:00' },
    ];
    for (const kind of NATIVE_KINDS) {
      const view = queuedWrite({ entity_type: kind, writes: [...stamps, { field: 'notes', value: 'met at the fair' }] });
      expect(shownWrites(view).map((written) => written.field), kind).toEqual(['notes']);
    }
    const archive = queuedWrite({
      entity_type: 'archive',
      writes: ['archive_type', 'parse_status', 'stored_path', 'sha256', 'size_bytes', 'mime_type', 'title'].map((field) => ({ field, value: 'x' })),
    });
    expect(shownWrites(archive).map((written) => written.field)).toEqual(['title']);
  });

  it.each([
    ['an instant', '2024-05-01T08:30:00+00:00', 'fullDateTime'],
    ['an instant to the millisecond', '2024-05-01T08:30:00.250+00:00', 'fullDateTime'],
    ['a time of day without its zone', '2024-05-01T09:30', 'fullDateTime'],
    ['a day', '1990-05-01', 'date'],
  ] as const)('shows %s as the page shows times, in both languages', async (_label, stored, form) => {
    expect(shownWrittenText(stored)).toBe(shownDate(stored, form, '', 'zh-CN'));
    expect(shownWrittenText(stored)).not.toBe(stored);
    await i18next.changeLanguage('en');
    expect(shownWrittenText(stored)).toBe(shownDate(stored, form, '', 'en'));
  });

  it.each([['a text', 'met at the fair'], ['a number', '5'], ['a day that is none', '2026-02-30'], ['digits', '20240501']])(
    'shows %s as it is',
    (_label, stored) => {
      expect(shownWrittenText(stored)).toBe(stored);
    },
  );

  it('tells a write that waits behind a held one of its record', () => {
    const held = queuedWrite({ ...CONFLICT, operation_id: 'held' });
    const behind = queuedWrite({ operation_id: 'behind' });
    const other = queuedWrite({ operation_id: 'other', entity_id: 'another' });
    const all = [held, behind, other];
    expect(all.map((view) => waitsBehindHeld(view, all))).toEqual([false, true, false]);
    expect(heldCount(all)).toBe(1);
    expect(heldCount(undefined)).toBe(0);
  });
});

const USUAL_QUESTION = '丢弃「Bob here」的这项写入？它不会再写入仓库，也无法恢复。';
const USUAL_ENGLISH = 'Discard this write of “Bob here”? It will never reach the vault and cannot be brought back.';

describe('the question before a held write is given up', () => {
  it.each([
    ['a conflict', CONFLICT, USUAL_QUESTION, USUAL_ENGLISH],
    [
      'a write over a record whose file cannot be read',
      FILE_UNREADABLE,
      `${USUAL_QUESTION}在修好此记录的文件之前，此记录不会显示。`,
      `${USUAL_ENGLISH} The record will not show until its file is mended.`,
    ],
    [
      'a delete over a record whose file cannot be read',
      { ...FILE_UNREADABLE, operation: 'delete', writes: [] },
      `${USUAL_QUESTION}在修好此记录的文件之前，此记录不会显示。`,
      `${USUAL_ENGLISH} The record will not show until its file is mended.`,
    ],
    [
      'a row that cannot be read itself',
      UNREADABLE,
      '丢弃「3d813cbb-47fb-42ba-91df-831e1593ac29」的这项写入？它不会再写入仓库，也无法恢复。',
      'Discard this write of “3d813cbb-47fb-42ba-91df-831e1593ac29”? It will never reach the vault and cannot be brought back.',
    ],
  ])('for %s', async (_label, patch, chinese, english) => {
    const question = discardQuestion(queuedWrite({ name: 'Bob here', ...patch } as Partial<PendingOperationView>));
    expect(question).toBe(chinese);
    await i18next.changeLanguage('en');
    expect(translateText(question)).toBe(english);
  });
});

describe('the texts with a name or a number', () => {
  it('read in English', async () => {
    await i18next.changeLanguage('en');
    expect(translateText(heldNoticeText(1))).toBe('1 write is held and needs settling in Settings.');
    expect(translateText(heldNoticeText(3))).toBe('3 writes are held and need settling in Settings.');
  });
});
