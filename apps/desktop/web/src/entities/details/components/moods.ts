const MOOD_EMOJI: Readonly<Record<string, string>> = {
  开心: '😊',
  正式: '🤝',
  深聊: '💬',
  饭局: '🍽️',
  电话: '📞',
  邮件: '📧',
  聚会: '🎉',
  一般: '😐',
};

export function moodEmoji(mood: string): string {
  return MOOD_EMOJI[mood] ?? '💭';
}

/** The distinct moods of the recent contacts, in order of first appearance, at most five. */
export function recentMoods(interactions: ReadonlyArray<{ mood: string | null }>): string[] {
  const moods: string[] = [];
  for (const { mood } of interactions) {
    if (mood === null || mood === '' || moods.includes(mood)) continue;
    moods.push(mood);
    if (moods.length === 5) break;
  }
  return moods;
}
