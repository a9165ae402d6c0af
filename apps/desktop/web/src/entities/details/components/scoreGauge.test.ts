import { describe, expect, it } from 'vitest';
import { clampScore, profileScore, scoreColor } from './scoreGauge';

describe('score gauge', () => {
  it.each([
    [-5, 0, '#9ca3af'],
    [29, 29, '#9ca3af'],
    [30, 30, '#10b981'],
    [59, 59, '#10b981'],
    [60, 60, '#059669'],
    [80, 80, '#047857'],
    [140, 100, '#047857'],
    [Number.NaN, 0, '#9ca3af'],
  ])('%s', (score, clamped, colour) => {
    expect(clampScore(score)).toBe(clamped);
    expect(scoreColor(score)).toBe(colour);
  });

  it.each([
    [5, 5, 75],
    [0, 3, 15],
    [5, 12, 100],
  ])('%i contacts at importance %i score %i', (count, importance, score) => {
    expect(profileScore(count, importance)).toBe(score);
  });
});
