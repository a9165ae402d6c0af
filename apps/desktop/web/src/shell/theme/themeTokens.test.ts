import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

// The theme tokens as the style sheet declares them, and the WCAG 2 contrast of the pairs that
// carry text. Computed from the values, so that a token changed later is checked again.

const css = readFileSync(join(__dirname, '..', '..', 'styles', 'index.css'), 'utf8');

function block(selector: string): string {
  const start = css.indexOf(`${selector} {`);
  if (start < 0) throw new Error(`no rule ${selector}`);
  return css.slice(start, css.indexOf('}', start));
}

function tokensOf(body: string): Map<string, string> {
  return new Map([...body.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((match) => [match[1] ?? '', (match[2] ?? '').trim()]));
}

const light = tokensOf(block(':root'));
const dark = new Map([...light, ...tokensOf(block(":root.dark,\n:root[data-theme='dark']"))]);

type Rgba = [number, number, number, number];

function parseColour(text: string): Rgba {
  const hex = /^#([0-9a-f]{6})$/i.exec(text);
  if (hex !== null) {
    const value = parseInt(hex[1] ?? '', 16);
    return [(value >> 16) & 255, (value >> 8) & 255, value & 255, 1];
  }
  const rgba = /^rgba?\(([^)]+)\)$/.exec(text);
  if (rgba !== null) {
    const [r = 0, g = 0, b = 0, a = 1] = (rgba[1] ?? '').split(',').map((part) => Number(part.trim()));
    return [r, g, b, a];
  }
  throw new Error(`not a colour: ${text}`);
}

/** A colour laid over an opaque one. */
function over([r, g, b, a]: Rgba, [br, bg, bb]: Rgba): Rgba {
  return [r * a + br * (1 - a), g * a + bg * (1 - a), b * a + bb * (1 - a), 1];
}

function luminance([r, g, b]: Rgba): number {
  const channel = (value: number): number => {
    const c = value / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

function contrast(foreground: Rgba, background: Rgba): number {
  const [high, low] = [luminance(foreground), luminance(background)].sort((x, y) => y - x) as [number, number];
  return (high + 0.05) / (low + 0.05);
}

function token(theme: Map<string, string>, name: string): string {
  const value = theme.get(name);
  if (value === undefined) throw new Error(`no token ${name}`);
  return value;
}

/** Text token, background token, and what the background sits on when it is translucent. */
const TEXT_PAIRS: ReadonlyArray<readonly [string, string, string]> = [
  ['--color-success-text', '--color-success-surface', '--color-surface'],
  ['--color-neutral-text', '--color-neutral-surface', '--color-surface'],
  ['--color-text-primary', '--color-background', '--color-background'],
  ['--color-text-primary', '--color-surface', '--color-surface'],
  ['--color-text-secondary', '--color-surface', '--color-surface'],
  ['--color-text-secondary', '--color-background', '--color-background'],
  ['--color-text-secondary', '--color-surface-muted', '--color-surface'],
  ['--color-text-muted', '--color-surface', '--color-surface'],
  ['--color-text-muted', '--color-background', '--color-background'],
  ['--color-text-muted', '--color-surface-muted', '--color-surface'],
];

/** The surfaces a focused control can sit on. */
const FOCUS_GROUNDS = ['--color-background', '--color-surface', '--color-elevated', '--color-surface-muted'] as const;

describe('contrast', () => {
  it('of the WCAG formula matches known values', () => {
    expect(contrast([0, 0, 0, 1], [255, 255, 255, 1])).toBeCloseTo(21, 5);
    expect(contrast([255, 255, 255, 1], [255, 255, 255, 1])).toBeCloseTo(1, 5);
    expect(contrast(parseColour('#767676'), parseColour('#ffffff'))).toBeCloseTo(4.54, 2);
  });
});

describe.each([
  ['light', light],
  ['dark', dark],
] as const)('the %s theme tokens', (_name, theme) => {
  it.each(TEXT_PAIRS)('%s on %s reaches AA (4.5:1)', (text, background, base) => {
    const under = parseColour(token(theme, base));
    const ground = over(parseColour(token(theme, background)), under);
    const ink = over(parseColour(token(theme, text)), ground);
    expect(contrast(ink, ground)).toBeGreaterThanOrEqual(4.5);
  });

  it.each(FOCUS_GROUNDS)('the focus ring on %s reaches 3:1', (background) => {
    const ground = parseColour(token(theme, background));
    expect(contrast(over(parseColour(token(theme, '--color-focus-ring')), ground), ground)).toBeGreaterThanOrEqual(3);
  });
});

describe('the style sheet', () => {
  it('rings every focusable element with the focus colour, selects and text fields included', () => {
    const ring = /:focus-visible,\s*:root :is\(input, select, textarea\):focus \{\s*outline: 2px solid var\(--color-focus-ring\) !important;/;
    expect(css).toMatch(ring);
    // and a control given the focus back after a key press, which the engine's rule leaves bare
    expect(css).toMatch(/:root \[data-focus-returned\]:focus,\s*:root :is\(a\[href\], button/);
    const rule = css.slice(css.indexOf(':root :is(a[href], button'), css.indexOf(':focus-visible,', css.indexOf(':root :is(a[href], button')));
    for (const kind of ['a[href]', 'button', 'input', 'select', 'textarea', '[tabindex]', "[role='button']"]) expect(rule).toContain(kind);
    // nothing takes the ring away again with a faint tint
    expect(css).not.toMatch(/:focus(-visible)? \{\s*outline: none;/);
  });
});

describe('the dark theme', () => {
  it('is a theme of its own for every notice token', () => {
    for (const name of ['--color-success-surface', '--color-success-text', '--color-neutral-surface', '--color-neutral-text']) {
      expect(dark.get(name), name).not.toBe(light.get(name));
    }
  });
});

describe('a tag chip', () => {
  const mix = (a: Rgba, b: Rgba, share: number): Rgba => [
    a[0] * share + b[0] * (1 - share),
    a[1] * share + b[1] * (1 - share),
    a[2] * share + b[2] * (1 - share),
    1,
  ];
  // The colours the window's colour chooser offers for a tag, the page's grey for a new tag and
  // the extremes of the colour wheel.
  const colours = [
    '#99c1f1', '#62a0ea', '#3584e4', '#1c71d8', '#1a5fb4', '#8ff0a4', '#57e389', '#33d17a', '#2ec27e', '#26a269',
    '#f9f06b', '#f8e45c', '#f6d32d', '#f5c211', '#e5a50a', '#ffbe6f', '#ffa348', '#ff7800', '#e66100', '#c64600',
    '#f66151', '#ed333b', '#e01b24', '#c01c28', '#a51d2d', '#dc8add', '#c061cb', '#9141ac', '#813d9c', '#613583',
    '#cdab8f', '#b5835a', '#986a44', '#865e3c', '#63452c', '#ffffff', '#f6f5f4', '#deddda', '#c0bfbc', '#9a9996',
    '#77767b', '#5e5c64', '#3d3846', '#241f31', '#000000', '#64748b', '#ffff00', '#00ffff', '#0000ff', '#ff0000',
  ];
  // The grounds chips sit on: the surfaces of both themes, and the ones the dark theme gives
  // to light utility grounds.
  const grounds: ReadonlyArray<[string, Map<string, string>, string]> = [
    ...['--color-surface', '--color-background', '--color-elevated', '--color-surface-muted'].map(
      (name): [string, Map<string, string>, string] => [`light ${name}`, light, token(light, name)],
    ),
    ...['--color-surface', '--color-background', '--color-elevated', '--color-surface-muted'].map(
      (name): [string, Map<string, string>, string] => [`dark ${name}`, dark, token(dark, name)],
    ),
    ['dark white grounds', dark, '#111827'],
    ['dark paper grounds', dark, '#0f172a'],
  ];

  it.each(colours)('in %s reads at AA on its tint on every ground of both themes', (hex) => {
    const colour = parseColour(hex);
    for (const [name, theme, surface] of grounds) {
      const ground = mix(colour, parseColour(surface), 0.12);
      const ink = mix(colour, parseColour(token(theme, '--color-text-primary')), 0.35);
      expect(contrast(ink, ground), `${hex} on ${name}`).toBeGreaterThanOrEqual(4.5);
    }
  });

  it('holds the shares the test computes, from the theme tokens', () => {
    expect(css).toContain('color: color-mix(in srgb, var(--tag-color) 35%, var(--color-text-primary)) !important;');
    expect(css).toContain('background-color: color-mix(in srgb, var(--tag-color) 12%, transparent) !important;');
  });
});
