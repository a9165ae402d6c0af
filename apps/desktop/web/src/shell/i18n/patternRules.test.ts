import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import i18next from 'i18next';
import { translateText } from './language';
import { matchRule, PATTERN_RULES, translateByPattern, type RulePiece } from './patternRules';

const LONG = 20_000;

function isVariable(piece: RulePiece | undefined): boolean {
  return piece !== undefined && piece.kind !== 'literal';
}

function literalOf(piece: RulePiece | undefined): string | null {
  return piece !== undefined && piece.kind === 'literal' ? piece.text : null;
}

/** The regular expression a rule stands for: the meaning the hand matcher must keep. */
function referencePattern(pieces: readonly RulePiece[]): RegExp {
  const source = pieces
    .map((piece) => {
      if (piece.kind === 'literal') return piece.text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      if (piece.kind === 'N') return '([0-9]+)';
      return piece.kind === 'X' ? '(.+)' : '(.*)';
    })
    .join('');
  return new RegExp(`^${source}$`, 'u');
}

/** A text the rule matches, with `fill` for every X and `digits` for every N. */
function textFor(pieces: readonly RulePiece[], fill: string, digits: string): string {
  return pieces.map((piece) => (piece.kind === 'literal' ? piece.text : piece.kind === 'N' ? digits : fill)).join('');
}

describe('every pattern rule', () => {
  it('has a shape the matcher takes in one pass: no two variable parts side by side, one X (or X, literal, X), no digit beside an N', () => {
    for (const { pieces } of PATTERN_RULES) {
      const shape = pieces.map((piece) => (piece.kind === 'literal' ? `“${piece.text}”` : piece.kind)).join(' ');
      pieces.forEach((piece, index) => {
        if (isVariable(piece)) expect(isVariable(pieces[index + 1]), shape).toBe(false);
        if (piece.kind === 'N') {
          expect(/^[0-9]/.test(literalOf(pieces[index + 1]) ?? ''), shape).toBe(false);
          expect(/[0-9]$/.test(literalOf(pieces[index - 1]) ?? ''), shape).toBe(false);
        }
      });
      const wide = pieces.filter((piece) => piece.kind === 'X' || piece.kind === 'XS');
      if (wide.length === 2) expect(pieces.map((piece) => piece.kind), shape).toEqual(['X', 'literal', 'X']);
      else expect(wide.length, shape).toBeLessThanOrEqual(1);
    }
  });

  it('matches what its regular expression matches, with the same captures', () => {
    const fills = ['张三', 'a', '朋友 · 同事', ' · ', '12', '「x」', '还有', 'x 天后'];
    for (const { pieces } of PATTERN_RULES) {
      const reference = referencePattern(pieces);
      const texts: string[] = [];
      for (const fill of fills) {
        for (const digits of ['1', '23', '007']) {
          const text = textFor(pieces, fill, digits);
          texts.push(text, text.slice(1), text.slice(0, -1), `${text} · 3 次`, `x${text}`, text.replace(/[0-9]/g, ''));
        }
      }
      texts.push(textFor(pieces, '', '1'), textFor(pieces, 'a\nb', '1'), textFor(pieces, 'x', '１'));
      for (const text of texts) {
        const expected = reference.exec(text)?.slice(1).map((capture) => capture ?? '') ?? null;
        expect(matchRule(pieces, text), `${reference.source} on ${JSON.stringify(text)}`).toEqual(expected);
      }
    }
  });

  it('takes a 20,000-character text in one pass, matching or not', () => {
    // The matcher reads each text with a fixed number of scans per piece; these texts are the
    // ones a backtracking engine takes in the square of their length. The answers are checked,
    // not the time.
    const filler = '名'.repeat(LONG);
    for (const { pieces } of PATTERN_RULES) {
      const reference = referencePattern(pieces);
      const literals = pieces.map(literalOf).filter((text): text is string => text !== null).join('');
      const hostile = [
        filler,
        '1'.repeat(LONG),
        ' · '.repeat(Math.ceil(LONG / 3)),
        (literals === '' ? 'x' : literals).repeat(Math.ceil(LONG / Math.max(1, literals.length))).slice(0, LONG),
        textFor(pieces, filler, '7'),
        textFor(pieces, filler, '7'.repeat(LONG)),
        `${textFor(pieces, filler, '7')}\n`,
      ];
      const long = hostile.filter((text) => text.length >= LONG);
      expect(long.length).toBeGreaterThanOrEqual(5);
      for (const text of long) {
        const expected = reference.exec(text)?.slice(1).map((capture) => capture ?? '') ?? null;
        expect(matchRule(pieces, text)).toEqual(expected);
      }
    }
  });
});

describe('a long name in English mode', () => {
  beforeEach(async () => {
    await i18next.changeLanguage('en');
  });
  afterEach(async () => {
    await i18next.changeLanguage('zh-CN');
  });

  it.each([
    ['', '', ''],
    ['打开', '的人物档案', 'Open '],
    ['', '的公开名片', ''],
    ['', ' · 3 次', ''],
  ])('a 20,000-character name between %j and %j is translated whole', (before, after, english) => {
    const name = '名'.repeat(LONG);
    const out = translateText(`${before}${name}${after}`);
    expect(out.includes(name)).toBe(true);
    expect(out.startsWith(english)).toBe(true);
  });

  it('answers for a text with no rule at once, whatever its length', () => {
    expect(translateByPattern('名'.repeat(LONG))).toBeUndefined();
  });
});
