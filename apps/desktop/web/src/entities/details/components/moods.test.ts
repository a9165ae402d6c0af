import { describe, expect, it } from 'vitest';
import { moodEmoji, recentMoods } from './moods';

describe('recentMoods', () => {
  it('keeps the first five distinct non-empty moods', () => {
    const moods = ['开心', null, '', '开心', '深聊', '电话', '邮件', '聚会', '一般'].map((mood) => ({ mood }));
    expect(recentMoods(moods)).toEqual(['开心', '深聊', '电话', '邮件', '聚会']);
  });

  it.each([
    ['饭局', '🍽️'],
    ['兴奋', '💭'],
  ])('%s', (mood, emoji) => {
    expect(moodEmoji(mood)).toBe(emoji);
  });
});
