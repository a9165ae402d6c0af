import { describe, expect, it } from 'vitest';
import type { ProjectProfile, ProjectView } from '../../../entities/records';
import { editedFields } from '../../../shell/forms/editedFields';
import { buildProjectPayload, emptyProjectForm, enteredTimeText, projectFormError, projectFormOf, projectUpdate, type ProjectForm } from './projectPayload';

const stored: ProjectView = {
  id: 9,
  name: 'A 轮融资',
  category: null,
  status: 'won',
  priority: 5,
  description: '背景',
  notes: null,
  start_at: '2026-03-01T08:00:00Z',
  expected_close_at: 'not a date',
  closed_at: '2026-04-01T00:00:00Z',
  created_at: '2026-01-01T00:00:00Z',
  updated_at: '2026-01-02T00:00:00Z',
  tags: [
    { id: 4, name: '重点', color: '#f00' },
    { id: 6, name: '融资', color: '' },
  ],
  people_count: 2,
  organization_count: 1,
};

const profile: ProjectProfile = {
  project: stored,
  tags: stored.tags,
  people: [
    { person: { id: 1, name: '甲', avatar: null }, role: '决策人', influence_level: 5, notes: '只在周五有空' },
    { person: { id: 2, name: '乙', avatar: null }, role: 'member', influence_level: 3, notes: null },
  ],
  organizations: [{ organization: { id: 7, name: '某基金', type: null, industry: null, region: null }, role: '投资方', notes: '' }],
  recent_interactions: [],
  pending_reminders: [],
  stats: { people_count: 2, organization_count: 1, interaction_count: 0, pending_reminder_count: 0 },
};

function form(extra: Partial<ProjectForm>): ProjectForm {
  return { ...emptyProjectForm(), ...extra };
}

describe('buildProjectPayload', () => {
  it.each<[string, ProjectForm, ProjectView | null, ProjectProfile | null, Record<string, unknown>]>([
    [
      'a name and nothing else',
      form({ name: '  新项目 ' }),
      null,
      null,
      {
        name: '新项目',
        category: '销售机会',
        status: 'lead',
        priority: 3,
        description: null,
        notes: null,
        start_at: null,
        expected_close_at: null,
        tag_ids: [],
        people: [],
        organizations: [],
      },
    ],
    [
      'an edit keeps the close time and the members\' notes the form does not show',
      projectFormOf(stored, profile),
      stored,
      profile,
      {
        closed_at: '2026-04-01T00:00:00Z',
        people: [
          { person_id: 1, role: '决策人', influence_level: 5, notes: '只在周五有空' },
          { person_id: 2, role: 'member', influence_level: 3 },
        ],
        organizations: [{ organization_id: 7, role: '投资方', notes: '' }],
        tag_ids: [4, 6],
        category: '销售机会',
        status: 'won',
        priority: 5,
        expected_close_at: null,
      },
    ],
    [
      'a member added in the form gets the default role and level and no notes',
      { ...projectFormOf(stored, profile), personIds: [1, 3, 3], organizationIds: [8] },
      stored,
      profile,
      {
        people: [
          { person_id: 1, role: '决策人', influence_level: 5, notes: '只在周五有空' },
          { person_id: 3, role: '参与人', influence_level: 3 },
        ],
        organizations: [{ organization_id: 8, role: '合作方' }],
        closed_at: '2026-04-01T00:00:00Z',
      },
    ],
    [
      'a project without a close time sends none',
      form({ name: 'x', description: '  ', notes: ' 风险 ', tagIds: [2, 2] }),
      { ...stored, closed_at: null },
      null,
      { description: null, notes: '风险', tag_ids: [2, 2] },
    ],
  ])('%s', (_, input, project, withProfile, expected) => {
    const payload = buildProjectPayload(input, project, withProfile);
    expect(payload).toMatchObject(expected);
    if (!('closed_at' in expected)) expect(payload).not.toHaveProperty('closed_at');
    // members compare whole: a note that was not stored must not appear
    if ('people' in expected) expect(payload.people).toEqual(expected['people']);
    if ('organizations' in expected) expect(payload.organizations).toEqual(expected['organizations']);
  });

  it('sends entered times with the local offset and keeps the stored close time verbatim', () => {
    // The tests run in Europe/Berlin: UTC+1 in winter, UTC+2 in summer.
    const payload = buildProjectPayload(form({ name: 'x', startAt: '2026-01-15T09:30', expectedCloseAt: '2026-07-01T18:00' }), stored, null);
    expect(payload.start_at).toBe('2026-01-15T09:30:00.000+01:00');
    expect(payload.expected_close_at).toBe('2026-07-01T18:00:00.000+02:00');
    expect(payload.closed_at).toBe('2026-04-01T00:00:00Z');
  });
});

describe('project form', () => {
  it.each([
    ['', null],
    ['garbage', null],
    ['2026-10-25T02:30', '2026-10-25T02:30:00.000+02:00'],
    ['2026-10-25T03:30', '2026-10-25T03:30:00.000+01:00'],
  ])('entered time %j is sent as %j', (input, text) => {
    expect(enteredTimeText(input)).toBe(text);
  });

  it.each([
    ['', '项目名称不能为空。'],
    ['   ', '项目名称不能为空。'],
    ['名', null],
  ])('name %j gives the error %j', (name, error) => {
    expect(projectFormError(form({ name }))).toBe(error);
  });

  it('fills from a project and its profile, and starts empty without one', () => {
    expect(projectFormOf(null, null)).toEqual(emptyProjectForm());
    const filled = projectFormOf(stored, profile);
    expect(filled).toMatchObject({
      category: '销售机会',
      startAt: '2026-03-01T09:00',
      expectedCloseAt: '',
      tagIds: [4, 6],
      personIds: [1, 2],
      organizationIds: [7],
      personRoles: { 1: { role: '决策人', influence_level: 5 }, 2: { role: 'member', influence_level: 3 } },
    });
  });
});

describe('projectUpdate: the edits go onto the project as stored at the save', () => {
  const base = projectFormOf(stored, profile);
  const edit = (changes: Partial<ProjectForm>): { edited: Array<keyof ProjectForm>; current: ProjectForm } => {
    const current = { ...base, ...changes };
    return { edited: editedFields(base, current), current };
  };

  it('keeps a close time another program set while the form was open', () => {
    const closedElsewhere: ProjectProfile = { ...profile, project: { ...stored, closed_at: '2026-06-30T18:00:00.000+02:00' } };
    const { edited, current } = edit({ description: '新的背景' });
    const result = projectUpdate(closedElsewhere, edited, current);
    expect(result).toMatchObject({ payload: { closed_at: '2026-06-30T18:00:00.000+02:00', description: '新的背景' } });
  });

  it.each<[string, Partial<ProjectForm>, (fresh: ProjectProfile) => ProjectProfile, Record<string, unknown>]>([
    [
      'an untouched field takes what the file holds now',
      { priority: 2 },
      (fresh) => ({ ...fresh, project: { ...fresh.project, notes: '别处写的备注', status: 'lost' } }),
      { priority: 2, notes: '别处写的备注', status: 'lost', description: '背景', start_at: '2026-03-01T08:00:00Z' },
    ],
    ['an emptied field is cleared', { description: '   ' }, (fresh) => fresh, { description: null, name: 'A 轮融资' }],
    [
      'members left alone keep their notes and roles as stored now',
      { name: '新名字' },
      (fresh) => ({ ...fresh, people: [{ person: { id: 3, name: '丙', avatar: null }, role: '推荐人', influence_level: 2, notes: '新来的' }] }),
      { name: '新名字', people: [{ person_id: 3, role: '推荐人', influence_level: 2, notes: '新来的' }] },
    ],
    [
      'an unreadable stored time the person did not touch goes out as stored',
      { name: '改名' },
      (fresh) => fresh,
      { expected_close_at: 'not a date', tag_ids: [4, 6] },
    ],
  ])('%s', (_label, changes, freshOf, expected) => {
    const { edited, current } = edit(changes);
    const result = projectUpdate(freshOf(profile), edited, current);
    expect('payload' in result ? result.payload : result).toMatchObject(expected);
  });

  it('refuses an emptied name', () => {
    const { edited, current } = edit({ name: ' ' });
    expect(projectUpdate(profile, edited, current)).toEqual({ error: '项目名称不能为空。' });
  });
});
