import { describe, expect, it } from 'vitest';
import type { InteractionView } from '../api/activityTypes';
import {
  buildFollowUpReminder,
  buildInteractionPayload,
  checkInteractionForm,
  followUpReminderWanted,
  initialInteractionForm,
  interactionUpdate,
  moodEmoji,
  type InteractionForm,
} from './interactionForm';
import { editedFields } from '../../../shell/forms/editedFields';

// The suite's zone is Europe/Berlin (+01:00 in winter, +02:00 in summer).

const form: InteractionForm = {
  title: '',
  interactionType: '微信',
  occurredAt: '2026-12-14T09:00',
  followUpAt: '',
  summary: '  聊了近况 ',
  details: '',
  nextAction: '   ',
  mood: null,
  personIds: [4],
  organizationIds: [],
  projectIds: [],
};

const view: InteractionView = {
  id: 77,
  title: '午饭',
  interaction_type: '饭局',
  occurred_at: '2026-12-14T11:30:00.000Z',
  summary: '聊了旅行',
  details: null,
  next_action: '寄照片',
  next_follow_up_at: '2026-12-20T09:00:00.000+01:00',
  mood: '开心',
  created_at: '',
  updated_at: '',
  persons: [
    { id: 4, name: 'Ada', avatar: null },
    { id: 5, name: 'Bo', avatar: null },
  ],
  organizations: [{ id: 8, name: 'Acme' }],
  projects: [],
};

describe('checkInteractionForm: the save checks in their order', () => {
  it.each<[string, Partial<InteractionForm>, string | null]>([
    ['a blank type comes first, before an unreadable time and no participant', { interactionType: ' ', occurredAt: 'x', personIds: [] }, '请选择联系方式。'],
    ['an unreadable contact time before no participant', { occurredAt: 'soon', personIds: [] }, '请选择有效的联系时间。'],
    ['an empty contact time', { occurredAt: '' }, '请选择有效的联系时间。'],
    ['no participant of any kind before a follow-up too early', { personIds: [], followUpAt: '2026-12-13T09:00' }, '请至少选择一个联系对象。'],
    ['a follow-up before the contact', { followUpAt: '2026-12-14T08:59' }, '下次提醒时间不能早于联系时间。'],
    ['a follow-up at the very contact time', { followUpAt: '2026-12-14T09:00' }, null],
    ['an unreadable follow-up is no follow-up', { followUpAt: 'later' }, null],
    ['only an organization', { personIds: [], organizationIds: [3] }, null],
    ['only a project', { personIds: [], projectIds: [9] }, null],
  ])('%s', (_label, change, expected) => {
    const checked = checkInteractionForm({ ...form, ...change });
    expect('error' in checked ? checked.error : null).toBe(expected);
  });
});

describe('buildInteractionPayload', () => {
  it.each<[string, Partial<InteractionForm>, Record<string, unknown>]>([
    [
      'one person, no title, times with the local offset',
      { followUpAt: '2026-12-20T09:00' },
      {
        title: '与所选人物的联系',
        interaction_type: '微信',
        occurred_at: '2026-12-14T09:00:00.000+01:00',
        summary: '聊了近况',
        details: null,
        next_action: null,
        next_follow_up_at: '2026-12-20T09:00:00.000+01:00',
        person_ids: [4],
        organization_ids: [],
        project_ids: [],
        mood: null,
      },
    ],
    [
      'two people and a summer time',
      { personIds: [4, 5], occurredAt: '2026-07-01T20:15', mood: '深聊', details: ' 细节 ' },
      {
        title: '联系记录',
        interaction_type: '微信',
        occurred_at: '2026-07-01T20:15:00.000+02:00',
        summary: '聊了近况',
        details: '细节',
        next_action: null,
        next_follow_up_at: null,
        person_ids: [4, 5],
        organization_ids: [],
        project_ids: [],
        mood: '深聊',
      },
    ],
    [
      'nobody but an organization, own title trimmed',
      { personIds: [], organizationIds: [3], projectIds: [9], title: '  年会 ', nextAction: '发邮件' },
      {
        title: '年会',
        interaction_type: '微信',
        occurred_at: '2026-12-14T09:00:00.000+01:00',
        summary: '聊了近况',
        details: null,
        next_action: '发邮件',
        next_follow_up_at: null,
        person_ids: [],
        organization_ids: [3],
        project_ids: [9],
        mood: null,
      },
    ],
  ])('%s', (_label, change, expected) => {
    const checked = checkInteractionForm({ ...form, ...change });
    expect('payload' in checked ? checked.payload : checked).toEqual(expected);
  });

  it('sends every id list, also empty ones, so removed participants leave the record', () => {
    const payload = buildInteractionPayload({ ...form, personIds: [] , organizationIds: [2] }, new Date(2026, 0, 1), null);
    expect(payload.person_ids).toEqual([]);
    expect(payload.project_ids).toEqual([]);
  });
});

describe('initialInteractionForm', () => {
  it('starts an edit from the view, in local time', () => {
    expect(initialInteractionForm(view, { personIds: [1] }, new Date())).toEqual({
      title: '午饭',
      interactionType: '饭局',
      occurredAt: '2026-12-14T12:30',
      followUpAt: '2026-12-20T09:00',
      summary: '聊了旅行',
      details: '',
      nextAction: '寄照片',
      mood: '开心',
      personIds: [4, 5],
      organizationIds: [8],
      projectIds: [],
    });
  });

  it('starts a new one from the initial lists, without repeats, and the initial date', () => {
    const opened = initialInteractionForm(null, { personIds: [3, 3, Number.NaN, 6], organizationIds: [2], initialDate: new Date(2026, 11, 1, 12, 0, 0) }, new Date(2026, 11, 14, 8, 0));
    expect(opened).toMatchObject({ interactionType: '微信', occurredAt: '2026-12-01T12:00', personIds: [3, 6], organizationIds: [2], projectIds: [], mood: null, followUpAt: '' });
    expect(initialInteractionForm(null, {}, new Date(2026, 11, 14, 8, 5)).occurredAt).toBe('2026-12-14T08:05');
  });
});

describe('followUpReminderWanted', () => {
  it.each<[string, InteractionView | null, string | null, boolean]>([
    ['a new interaction with a follow-up', null, '2026-12-20T09:00:00.000+01:00', true],
    ['a new interaction without one', null, null, false],
    ['an edit keeping the same instant', view, '2026-12-20T09:00:00.000+01:00', false],
    ['an edit keeping the same instant written in UTC', view, '2026-12-20T08:00:00.000Z', false],
    ['an edit moving it', view, '2026-12-21T09:00:00.000+01:00', true],
    ['an edit adding one where none was', { ...view, next_follow_up_at: null }, '2026-12-21T09:00:00.000+01:00', true],
    ['an edit removing it', view, null, false],
  ])('%s', (_label, edited, sent, wanted) => {
    expect(followUpReminderWanted(edited, sent)).toBe(wanted);
  });
});

describe('buildFollowUpReminder', () => {
  it('takes the title, the first person, organization and project, and links the interaction', () => {
    const checked = checkInteractionForm({ ...form, personIds: [4, 5], followUpAt: '2026-12-20T09:00' });
    if (!('payload' in checked)) throw new Error('unexpected check failure');
    expect(buildFollowUpReminder(view, checked.payload, '2026-12-20T09:00:00.000+01:00')).toEqual({
      title: '午饭',
      reminder_type: '联系提醒',
      due_at: '2026-12-20T09:00:00.000+01:00',
      person_id: 4,
      organization_id: 8,
      project_id: null,
      interaction_id: 77,
      status: 'pending',
      notes: null,
    });
  });
});

describe('moodEmoji', () => {
  it.each([
    ['开心', '😊'],
    ['一般', '😐'],
    ['生气', ''],
    [null, ''],
  ])('%s → %j', (mood, emoji) => {
    expect(moodEmoji(mood)).toBe(emoji);
  });
});

describe('interactionUpdate: the edits go onto the interaction as stored at the save', () => {
  const base = initialInteractionForm(view, {}, new Date());
  const edit = (changes: Partial<InteractionForm>): [Array<keyof InteractionForm>, InteractionForm] => {
    const current = { ...base, ...changes };
    return [editedFields(base, current), current];
  };

  it.each<[string, Partial<InteractionForm>, Partial<InteractionView>, Record<string, unknown>]>([
    [
      'an untouched field takes what the file holds now',
      { mood: '一般' },
      { summary: '别处写的', occurred_at: '2026-01-01T08:00:00Z' },
      { mood: '一般', summary: '别处写的', occurred_at: '2026-01-01T08:00:00Z' },
    ],
    ['an emptied field is cleared', { summary: '  ' }, { details: '别处的详情' }, { summary: null, details: '别处的详情' }],
    [
      'the participants the person chose replace the stored ones, the rest stay',
      { personIds: [8] },
      { organizations: [{ id: 3, name: 'O' }] },
      { person_ids: [8], organization_ids: [3] },
    ],
  ])('%s', (_label, changes, freshPatch, expected) => {
    const [edited, current] = edit(changes);
    const result = interactionUpdate({ ...view, ...freshPatch }, edited, current);
    expect('payload' in result ? result.payload : result).toMatchObject(expected);
  });

  it('checks the merged interaction: a follow-up before the contact is refused', () => {
    const [edited, current] = edit({ followUpAt: '2000-01-01T09:00' });
    expect(interactionUpdate(view, edited, current)).toEqual({ error: '下次提醒时间不能早于联系时间。' });
  });
});
