import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ReminderView } from '../api/activityTypes';
import {
  buildReminderPayload,
  dueTimeHasPassed,
  initialReminderForm,
  linkedInteractionId,
  reminderFormError,
  reminderUpdate,
  type ReminderForm,
} from './reminderForm';
import { editedFields } from '../../../shell/forms/editedFields';

// The suite's zone is Europe/Berlin (+01:00 in winter).

afterEach(() => {
  vi.useRealTimers();
});

const stored: ReminderView = {
  id: 7,
  title: '问候',
  reminder_type: '生日提醒',
  due_at: '2026-12-20T08:00:00.000Z',
  person_id: null,
  organization_id: null,
  interaction_id: 31,
  project_id: null,
  status: 'completed',
  effective_status: 'completed',
  notes: '带礼物',
  created_at: '',
  updated_at: '',
  person: null,
  organization: null,
  project: null,
};

const form: ReminderForm = {
  title: '  周末问候  ',
  reminderType: '联系提醒',
  dueAt: '2026-12-20T09:00',
  personId: 4,
  organizationId: null,
  projectId: null,
  notes: '',
};

describe('reminderFormError', () => {
  it.each<[string, Partial<ReminderForm>, number | null, string | null]>([
    ['blank title first, even with everything else wrong', { title: '  ', reminderType: '', dueAt: '' , personId: null }, null, '提醒标题不能为空。'],
    ['blank type', { reminderType: ' ', dueAt: 'x' }, null, '请选择提醒类型。'],
    ['unreadable due time', { dueAt: 'soon', personId: null }, null, '请选择有效的提醒时间。'],
    ['empty due time', { dueAt: '' }, null, '请选择有效的提醒时间。'],
    ['nothing linked', { personId: null }, null, '请选择一个提醒对象。'],
    ['only an interaction linked', { personId: null }, 31, null],
    ['only an organization', { personId: null, organizationId: 2 }, null, null],
    ['only a project', { personId: null, projectId: 9 }, null, null],
    ['a person', {}, null, null],
  ])('%s', (_label, change, interactionId, expected) => {
    expect(reminderFormError({ ...form, ...change }, interactionId)).toBe(expected);
  });

  it('lets a reminder linked only to an interaction be edited', () => {
    const opened = initialReminderForm(stored, {});
    expect(reminderFormError(opened, linkedInteractionId(stored, {}))).toBeNull();
  });
});

describe('initialReminderForm', () => {
  it('fills from the edited reminder in local time', () => {
    expect(initialReminderForm(stored, { personId: 5, titleHint: 'hint' })).toEqual({
      title: '问候',
      reminderType: '生日提醒',
      dueAt: '2026-12-20T09:00',
      personId: 5,
      organizationId: null,
      projectId: null,
      notes: '带礼物',
    });
  });

  it('fills a new one from the initial values and tomorrow at nine', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 11, 14, 23, 30));
    expect(initialReminderForm(null, { organizationId: 3, projectId: 8, titleHint: '联系：午饭' })).toEqual({
      title: '联系：午饭',
      reminderType: '联系提醒',
      dueAt: '2026-12-15T09:00',
      personId: null,
      organizationId: 3,
      projectId: 8,
      notes: '',
    });
  });
});

describe('buildReminderPayload', () => {
  it.each<[string, Partial<ReminderForm>, ReminderView | null, number | null, Record<string, unknown>]>([
    [
      'a new reminder',
      {},
      null,
      null,
      { title: '周末问候', reminder_type: '联系提醒', due_at: '2026-12-20T09:00:00.000+01:00', person_id: 4, organization_id: null, project_id: null, interaction_id: null, status: 'pending', notes: null },
    ],
    [
      'an edit keeps the stored status and interaction',
      { personId: null, notes: '  问近况 ' },
      stored,
      31,
      { title: '周末问候', reminder_type: '联系提醒', due_at: '2026-12-20T09:00:00.000+01:00', person_id: null, organization_id: null, project_id: null, interaction_id: 31, status: 'completed', notes: '问近况' },
    ],
    [
      'a summer time keeps its own offset',
      { dueAt: '2026-07-01T09:00', organizationId: 2 },
      null,
      null,
      { title: '周末问候', reminder_type: '联系提醒', due_at: '2026-07-01T09:00:00.000+02:00', person_id: 4, organization_id: 2, project_id: null, interaction_id: null, status: 'pending', notes: null },
    ],
  ])('%s', (_label, change, reminder, interactionId, expected) => {
    expect(buildReminderPayload({ ...form, ...change }, reminder, interactionId)).toEqual(expected);
  });
});

describe('dueTimeHasPassed', () => {
  it.each([
    ['2026-12-14T09:59', true],
    ['2026-12-14T10:01', false],
    ['', false],
    ['soon', false],
  ])('%s → %s', (value, passed) => {
    expect(dueTimeHasPassed(value, new Date(2026, 11, 14, 10, 0))).toBe(passed);
  });
});

describe('reminderUpdate: the edits go onto the reminder as stored at the save', () => {
  const mine: ReminderView = { ...stored, organization_id: 3 };
  const base = initialReminderForm(mine, {});
  const edit = (changes: Partial<ReminderForm>): [Array<keyof ReminderForm>, ReminderForm] => {
    const current = { ...base, ...changes };
    return [editedFields(base, current), current];
  };

  it.each<[string, Partial<ReminderForm>, Partial<ReminderView>, Record<string, unknown>]>([
    [
      'an untouched field takes what the file holds now, the status and link included',
      { title: '新标题' },
      { notes: '别处写的', status: 'ignored', interaction_id: 40, due_at: '2027-01-01' },
      { title: '新标题', notes: '别处写的', status: 'ignored', interaction_id: 40, due_at: '2027-01-01' },
    ],
    ['an emptied note is cleared', { notes: ' ' }, { project_id: 5 }, { notes: null, project_id: 5 }],
  ])('%s', (_label, changes, freshPatch, expected) => {
    const [edited, current] = edit(changes);
    const result = reminderUpdate({ ...mine, ...freshPatch }, edited, current);
    expect('payload' in result ? result.payload : result).toMatchObject(expected);
  });
});
