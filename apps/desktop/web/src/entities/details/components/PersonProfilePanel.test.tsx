import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { PersonProfile } from '../../person';
import { PersonProfilePanel } from './PersonProfilePanel';

function profile(changes: Partial<PersonProfile> = {}): PersonProfile {
  const person = { id: 5, name: '林小雨', avatar: null, phone: null, email: null, city: null, relationship_type: '家人', importance: 3, closeness: 3, trust_level: 3, notes: null };
  return {
    person, organization: null, tags: [], relationships: [], recent_interactions: [], pending_reminders: [], related_projects: [], archives: [],
    stats: { relationship_count: 0, interaction_count: 0, pending_reminder_count: 0, archive_count: 0 },
    ...changes,
  } as unknown as PersonProfile;
}

const lines = (title: string): string[] => {
  const section = screen.getByRole('heading', { name: title }).closest('section');
  if (section === null) throw new Error(`no section ${title}`);
  return within(section).queryAllByRole('listitem').map((item) => item.textContent ?? '');
};

describe("the person's record lists", () => {
  it.each([
    ['你们的关系', '暂无关联人物。'],
    ['最近联系', '暂无联系记录。'],
    ['提醒', '暂无待处理提醒。'],
  ])('%s says when it has none', (title, empty) => {
    render(<PersonProfilePanel profile={profile()} />);
    expect(lines(title)).toEqual([]);
    expect(screen.getByText(empty)).toBeTruthy();
  });

  it('shows each record by its name, then what it is', () => {
    render(
      <PersonProfilePanel
        profile={profile({
          relationships: [{ id: 1, other_person: { id: 2, name: '甲' }, relation_type: '朋友', strength: 4 }],
          recent_interactions: [{ id: 7, title: '喝茶', interaction_type: '见面', occurred_at: null }],
          pending_reminders: [{ id: 8, title: '回电', due_at: null }],
        } as unknown as Partial<PersonProfile>)}
      />,
    );
    expect(lines('你们的关系')).toEqual(['甲朋友 · 强度 4']);
    expect(lines('最近联系')).toEqual([expect.stringMatching(/^喝茶见面 · /)]);
    expect(lines('提醒')).toEqual([expect.stringMatching(/^回电/)]);
    // A long title is cut short in the lists of contacts and reminders, never a relation's kind.
    const title = screen.getByText('喝茶').closest('span');
    expect(title?.className).toContain('truncate');
    expect(screen.getByText('甲').closest('span')?.className).not.toContain('truncate');
  });
});
