import i18next from 'i18next';
import { afterEach, describe, expect, it } from 'vitest';
import { chineseLeft, renderInEnglish, stopEnglish, wordsOf } from '../../../test/inEnglish';
import { PersonAvatar, type PersonProfile } from '../../person';
import { PersonProfilePanel } from './PersonProfilePanel';


afterEach(async () => {
  stopEnglish();
  document.body.innerHTML = '';
  await i18next.changeLanguage('zh-CN');
});

const PROFILE = {
  person: { id: 5, name: '林小雨', avatar: null, phone: '138 0000 0000', email: null, city: null, relationship_type: null, importance: 3, closeness: 3, trust_level: 3, notes: null },
  organization: null,
  tags: [],
  relationships: [
    { id: 1, other_person: { id: 2, name: '甲' }, relation_type: '同事', strength: 4 },
    { id: 2, other_person: { id: 3, name: '乙' }, relation_type: '同事', strength: 2 },
  ],
  recent_interactions: [{ id: 7, title: '喝茶', interaction_type: '见面', occurred_at: '2026-05-01T09:00:00+08:00' }],
  pending_reminders: [],
  related_projects: [],
  archives: [],
  stats: { relationship_count: 2, interaction_count: 1, pending_reminder_count: 0, archive_count: 1 },
} as unknown as PersonProfile;

describe('the person detail in English', () => {
  it('reads its labels and counters in English, each counter’s noun following its count', async () => {
    const root = await renderInEnglish(<PersonProfilePanel profile={PROFILE} />);
    expect(chineseLeft(root, ['林小雨'])).toEqual([]);
    const counters = Array.from(root.querySelectorAll('.grid-cols-4 > *')).map(wordsOf);
    expect(counters).toEqual(['2 relationships', '1 interaction', '0 reminders', '1 archive']);
    const tiles = Array.from(root.querySelectorAll('.grid-cols-3 > *')).map(wordsOf);
    expect(tiles[0]).toBe('Phone 138 0000 0000');
  });

  it('names a picture without a name "Avatar"', async () => {
    const root = await renderInEnglish(<PersonAvatar name="  " avatar={null} />);
    expect(root.querySelector('[role="img"]')?.getAttribute('aria-label')).toBe('Avatar');
  });
});
