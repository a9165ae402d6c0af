import { afterEach, describe, expect, it } from 'vitest';
import type { PersonView } from '../../../entities/person';
import { emptyPersonForm, personChangesPayload, personFormToPayload, personToForm, relatedRelationships, sameForm, type PersonForm } from './personForm';

// The suite runs in Europe/Berlin (+01:00 in winter, +02:00 in summer).

function form(changes: Partial<PersonForm>): PersonForm {
  return { ...emptyPersonForm(), name: '张三', ...changes };
}

const ALL_CLEARABLE = [
  'avatar', 'nickname', 'phone', 'email', 'city', 'organization_id', 'title', 'relationship_type',
  'birthday', 'anniversary', 'next_follow_up_at', 'source', 'notes', 'preferences', 'cautions',
];

describe('personFormToPayload', () => {
  it.each([
    [
      'a blank phone is sent as null and cleared',
      { phone: '   ' },
      { phone: null, clear_fields: ALL_CLEARABLE },
    ],
    [
      'texts are trimmed and not cleared',
      { phone: ' 138 ', city: ' 上海 ', notes: ' 老同学 ' },
      { phone: '138', city: '上海', notes: '老同学', clear_fields: ALL_CLEARABLE.filter((key) => !['phone', 'city', 'notes'].includes(key)) },
    ],
    [
      'a winter follow-up time keeps the local offset',
      { next_follow_up_at: '2024-01-15T09:30' },
      { next_follow_up_at: '2024-01-15T09:30:00.000+01:00' },
    ],
    [
      'a summer follow-up time keeps the local offset',
      { next_follow_up_at: '2024-07-15T10:30' },
      { next_follow_up_at: '2024-07-15T10:30:00.000+02:00' },
    ],
    ['an empty follow-up time is null', { next_follow_up_at: '' }, { next_follow_up_at: null }],
    [
      'numbers for the organization, levels and tags',
      { organization_id: '42', importance: '5', closeness: '1', trust_level: '4', tag_ids: ['7', '9'], is_starred: true },
      { organization_id: 42, importance: 5, closeness: 1, trust_level: 4, tag_ids: [7, 9], is_starred: true },
    ],
    [
      'a lone WeChat account fills wechat and leaves the other two null',
      { social_accounts: [{ platform: ' WeChat ', account: ' wx_1 ', label: ' ' }, { platform: '', account: 'x' }] },
      { social_accounts: [{ platform: 'wechat', account: 'wx_1' }], wechat: 'wx_1', telegram: null, whatsapp: null },
    ],
  ])('%s', (_label, changes, expected) => {
    expect(personFormToPayload(form(changes))).toMatchObject(expected);
  });

  it('sends the name trimmed and no organization as null', () => {
    const payload = personFormToPayload(form({ name: '  李四 ', organization_id: '' }));
    expect(payload.name).toBe('李四');
    expect(payload.organization_id).toBeNull();
    expect(payload.clear_fields).toContain('organization_id');
  });
});

const STORED: PersonView = {
  id: 5,
  entity_id: '00000000-0000-4000-8000-000000000005',
  name: '王五',
  avatar: '/avatars/avatar-07.svg',
  nickname: null,
  phone: '138',
  wechat: 'wx',
  email: null,
  telegram: null,
  whatsapp: null,
  social_accounts: [{ platform: 'telegram', account: '@w5' }],
  city: '北京',
  organization_id: 12,
  title: null,
  relationship_type: '同事',
  is_starred: true,
  importance: 4,
  closeness: 2,
  trust_level: 5,
  source: null,
  notes: null,
  preferences: null,
  cautions: null,
  birthday: '1990-02-03',
  anniversary: null,
  last_contact_at: null,
  next_follow_up_at: '2024-07-15T08:30:00Z',
  created_at: null,
  updated_at: null,
  organization: null,
  tags: [{ id: 3, name: '朋友', color: '#f00' }],
  tag_ids: [],
};

describe('personToForm', () => {
  it('reads a stored person into the form and back without clearing what it holds', () => {
    const filled = personToForm(STORED);
    expect(filled).toMatchObject({
      avatar: 'preset:cartoon-7',
      social_accounts: [{ platform: 'telegram', account: '@w5' }, { platform: 'wechat', account: 'wx' }],
      organization_id: '12',
      importance: '4',
      next_follow_up_at: '2024-07-15T10:30',
      tag_ids: ['3'],
      nickname: '',
      related_person_ids: [],
    });
    const payload = personFormToPayload(filled);
    expect(payload.clear_fields).not.toContain('phone');
    expect(payload.clear_fields).toContain('nickname');
    expect(payload.next_follow_up_at).toBe('2024-07-15T10:30:00.000+02:00');
    expect(sameForm(filled, personToForm(STORED))).toBe(true);
  });
});

describe('personToForm in other time zones', () => {
  const zoneBefore = process.env['TZ'];
  afterEach(() => {
    process.env['TZ'] = zoneBefore;
  });

  // A bare date is the start of that local day, as the native side reads it; read as midnight
  // UTC it opened on 30 April at 20:00 in New York and on 1 May at 08:00 in Shanghai.
  it.each([
    ['America/New_York', 240],
    ['Asia/Shanghai', -480],
  ])('under TZ=%s a bare follow-up date opens on that day at 00:00', (zone, offsetMinutes) => {
    process.env['TZ'] = zone;
    // The zone took effect in this process: the test really runs there.
    expect(new Date(2026, 4, 1).getTimezoneOffset()).toBe(offsetMinutes);
    expect(personToForm({ ...STORED, next_follow_up_at: '2026-05-01' }).next_follow_up_at).toBe('2026-05-01T00:00');
  });
});

describe('relatedRelationships', () => {
  it('skips the saved person itself and defaults a blank type', () => {
    expect(relatedRelationships(5, [7, 5, 9], ' ', 4, ' ')).toEqual([
      { source_person_id: 5, target_person_id: 7, relation_type: '认识', strength: 4, direction: 'undirected', notes: null },
      { source_person_id: 5, target_person_id: 9, relation_type: '认识', strength: 4, direction: 'undirected', notes: null },
    ]);
  });
});

describe('personChangesPayload', () => {
  const base = form({ phone: '138', city: '杭州', tag_ids: ['1'], social_accounts: [{ platform: 'wechat', account: 'zs' }] });
  it.each<[string, Partial<PersonForm>, ReturnType<typeof personChangesPayload>]>([
    ['an unchanged form sends nothing', {}, null],
    ['only related persons chosen: no person field to send', { related_person_ids: [4], related_notes: '同学' }, null],
    ['an edited phone goes alone, the name left blank so the stored one stays', { phone: ' 139 ' }, { name: '', phone: '139', clear_fields: [] }],
    ['an emptied city is sent cleared', { city: ' ' }, { name: '', city: null, clear_fields: ['city'] }],
    ['a renamed person sends the name', { name: ' 张三丰 ' }, { name: '张三丰', clear_fields: [] }],
    ['edited tags go as numbers', { tag_ids: ['1', '2'] }, { name: '', tag_ids: [1, 2], clear_fields: [] }],
    [
      'edited accounts carry their legacy fields',
      { social_accounts: [{ platform: 'telegram', account: '@zs' }] },
      { name: '', social_accounts: [{ platform: 'telegram', account: '@zs' }], wechat: null, telegram: '@zs', whatsapp: null, clear_fields: [] },
    ],
  ])('%s', (_label, edits, expected) => {
    expect(personChangesPayload(base, { ...base, ...edits })).toEqual(expected);
  });
});
