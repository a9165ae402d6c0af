import { describe, expect, it } from 'vitest';
import { errorText } from '../../../shell/ui/errorText';
import type { ImportCandidate } from '../api/directoryShapes';
import {
  applyImportPayload,
  isAccessRefusal,
  nextSortOrder,
  organizationChanges,
  tagChanges,
  tagFormChanges,
  publicCardOf,
  qrDownloadName,
  readyCount,
  relationTypeChoices,
  shownRelationType,
  relationshipDraftProblem,
  relationshipPayloadOf,
  snoozeUntilTomorrow,
  splitImportTags,
  tagFormToPayload,
  moreWarningsText,
  warningsSummary,
  type RelationshipDraft,
} from './directoryForms';

describe('qrDownloadName', () => {
  it.each([
    ['a  b c', 'a_b_c_quillory_qr.svg'],
    ['林 小 雨', '林_小_雨_quillory_qr.svg'],
    ['a \t\n b', 'a_b_quillory_qr.svg'],
    ['../../etc/passwd', '_.._etc_passwd_quillory_qr.svg'],
    ['.hidden', 'hidden_quillory_qr.svg'],
    ['bell\u0007name\u0000', 'bellname_quillory_qr.svg'],
    ['', '_quillory_qr.svg'],
  ])('%j gives %j', (name, expected) => {
    const made = qrDownloadName(name);
    expect(made).toBe(expected);
    expect(made).not.toMatch(/[/\u0000-\u001f]|^\./);
  });
});

describe('tagFormToPayload', () => {
  it.each([
    ['new tag, blank description', { name: ' 朋友 ', color: '#123456', description: '  ' }, false, { name: '朋友', color: '#123456', description: null }],
    ['edited tag, cleared description', { name: '朋友', color: '#64748b', description: ' ' }, true, { name: '朋友', color: '#64748b', description: '' }],
    ['edited tag, description kept', { name: '朋友', color: '#64748b', description: ' 老同学 ' }, true, { name: '朋友', color: '#64748b', description: '老同学' }],
  ])('%s', (_case, form, editing, expected) => {
    expect(tagFormToPayload(form, editing)).toEqual(expected);
  });
});

describe('tagFormChanges', () => {
  it.each([
    ['an edited description goes trimmed with the stored name', { description: ' 老朋友 ' }, { name: '家人', description: '老朋友' }],
    ['an emptied description goes as the empty text', { description: '  ' }, { name: '家人', description: '' }],
    ['an edited colour goes alone', { color: '#00ff00' }, { name: '家人', color: '#00ff00' }],
    ['an edited name goes trimmed', { name: ' 亲人 ' }, { name: '亲人' }],
  ])('%s', (_label, changes, expected) => {
    expect(tagFormChanges(changes, '家人')).toEqual(expected);
  });
});

describe('tagChanges', () => {
  it.each([
    ['an edited colour goes alone with the stored name', { color: '#ff0000' }, { name: '家人', color: '#ff0000' }],
    ['an emptied description goes as the empty text', { description: '' }, { name: '家人', description: '' }],
    ['an edited name goes trimmed', { name: ' 亲人 ' }, { name: '亲人' }],
  ])('%s', (_label, changes, expected) => {
    expect(tagChanges(changes, '家人')).toEqual(expected);
  });
});

describe('organizationChanges', () => {
  it.each([
    ['an edited region goes alone with the stored name', { region: ' 杭州 ' }, { name: '羽笺', region: ' 杭州 ' }],
    ['an emptied industry goes as the empty text, which clears it', { industry: '' }, { name: '羽笺', industry: '' }],
    ['an edited name goes trimmed', { name: ' 新羽笺 ' }, { name: '新羽笺' }],
  ])('%s', (_label, changes, expected) => {
    expect(organizationChanges(changes, '羽笺')).toEqual(expected);
  });
});

describe('relationTypeChoices', () => {
  it.each([
    [['朋友', ' 朋友 ', '同事', '', '  ', '同事'], ['朋友', '同事']],
    [[], ['认识', '其他']],
    [['', '  '], ['认识', '其他']],
    [[' 家人'], ['家人']],
  ])('%j gives %j', (names, expected) => {
    expect(relationTypeChoices(names)).toEqual(expected);
  });
});

describe('shownRelationType', () => {
  it.each([
    ['认识', ['认识', '其他'], '认识'],
    ['认识', ['同事', '朋友'], '同事'],
    ['朋友', ['同事', '朋友'], '朋友'],
  ])('%s among %j shows %s', (kept, choices, shown) => {
    expect(shownRelationType(kept, choices)).toBe(shown);
  });
});

describe('relationshipDraftProblem', () => {
  const good: RelationshipDraft = { sourceId: 1, targetId: 2, relationType: '认识', strength: 3, direction: 'undirected', notes: '' };
  it.each([
    ['no source', { sourceId: null }, '请选择来源人物。'],
    ['no target', { targetId: null }, '请选择关系对象。'],
    ['no source and no target', { sourceId: null, targetId: null }, '请选择来源人物。'],
    ['the same person', { targetId: 1 }, '不能和自己建立关系。'],
    ['a blank type', { relationType: '  ' }, '请选择关系类型。'],
    ['strength 0', { strength: 0 }, '关系强度必须在 1 到 5 之间。'],
    ['strength 6', { strength: 6 }, '关系强度必须在 1 到 5 之间。'],
    ['strength 2.5', { strength: 2.5 }, '关系强度必须在 1 到 5 之间。'],
    ['a sound draft', {}, null],
  ])('%s', (_case, change, expected) => {
    expect(relationshipDraftProblem({ ...good, ...change })).toBe(expected);
  });

  it('sends the type and notes trimmed, blank notes as null', () => {
    expect(relationshipPayloadOf({ ...good, sourceId: 1, targetId: 2, relationType: ' 同事 ', notes: '  ' })).toEqual({
      source_person_id: 1,
      target_person_id: 2,
      relation_type: '同事',
      strength: 3,
      direction: 'undirected',
      notes: null,
    });
    expect(relationshipPayloadOf({ ...good, sourceId: 1, targetId: 2, notes: ' 大学 ' }).notes).toBe('大学');
  });
});

describe('nextSortOrder', () => {
  it.each([
    [0, 100],
    [4, 140],
  ])('%i listed types give %i', (count, expected) => {
    expect(nextSortOrder(count)).toBe(expected);
  });
});

function candidate(change: Partial<ImportCandidate>): ImportCandidate {
  return {
    temp_id: 't',
    name: 'n',
    nickname: null,
    phone: null,
    email: null,
    city: null,
    organization: null,
    title: null,
    notes: null,
    matched_person_id: null,
    matched_person_name: null,
    default_action: 'create',
    action: 'create',
    selected: true,
    relationship_type: null,
    source: null,
    tags: [],
    warnings: [],
    ...change,
  };
}

describe('contacts import', () => {
  it.each([
    ['朋友，同事;校友', ['朋友', '同事', '校友']],
    [' 通讯录 ', ['通讯录']],
    ['a,, ,b', ['a', 'b']],
    ['', []],
  ])('tags %j split into %j', (text, expected) => {
    expect(splitImportTags(text)).toEqual(expected);
  });

  it('counts ticked candidates that are not skipped', () => {
    const list = [candidate({}), candidate({ action: 'skip' }), candidate({ selected: false }), candidate({ action: 'merge' })];
    expect(readyCount(list)).toBe(2);
    expect(readyCount(list.map((c) => ({ ...c, selected: false })))).toBe(0);
  });

  it.each([
    [['a', 'b'], 'a b'],
    [['a', 'b', 'c'], 'a b c'],
    [['a', 'b', 'c', 'd', 'e'], 'a b c 等 5 条提示。'],
    [[], ''],
  ])('warnings %j read %j', (warnings, expected) => {
    const { shown, count } = warningsSummary(warnings);
    expect(count === null ? shown : `${shown}${moreWarningsText(count)}`).toBe(expected);
  });

  it.each([
    [' 当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。 ', '当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。'],
    [new Error('出错了'), '出错了'],
    [{ code: 'io', message: '无法读取 vCard 文件。', retryable: false }, '无法读取 vCard 文件。'],
    ['   ', '操作失败，请稍后重试。'],
    [42, '操作失败，请稍后重试。'],
  ])('an import failure %j reads %j', (failure, expected) => {
    expect(errorText(failure)).toBe(expected);
  });

  it.each([
    ['没有通讯录权限', true],
    ['Permission Denied', true],
    ['access DENIED', true],
    ['当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。', false],
  ])('%j asks for access: %s', (text, expected) => {
    expect(isAccessRefusal(text)).toBe(expected);
  });

  it('sends every candidate with the defaults trimmed or null', () => {
    const list = [candidate({ temp_id: 'a', selected: false }), candidate({ temp_id: 'b', action: 'skip' })];
    expect(applyImportPayload(list, '  ', ' 通讯录导入 ', '通讯录，朋友')).toEqual({
      candidates: list,
      default_relationship_type: null,
      default_source: '通讯录导入',
      default_tags: ['通讯录', '朋友'],
    });
  });
});

describe('publicCardOf', () => {
  it('leaves empty optional fields off the card', () => {
    const card = publicCardOf({ name: '林', title: '', organization: '羽笺', phone: undefined, email: null, wechat: 'lin' }, 'id');
    expect(JSON.parse(JSON.stringify(card))).toEqual({ version: 1, card_id: 'id', name: '林', organization: '羽笺', wechat: 'lin' });
  });
});

describe('snoozeUntilTomorrow', () => {
  it('is nine o’clock local time on the next day, as UTC text', () => {
    const made = new Date(snoozeUntilTomorrow(new Date(2026, 11, 31, 23, 30), 'x'));
    expect([made.getFullYear(), made.getMonth(), made.getDate(), made.getHours(), made.getMinutes()]).toEqual([2027, 0, 1, 9, 0]);
  });
});
