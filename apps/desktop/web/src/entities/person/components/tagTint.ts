import type { CSSProperties } from 'react';

/**
 * A tag's colour on its chip: as the border and a faint ground, never as the text, which keeps
 * the theme's readable ink whatever colour the person picked.
 */
export function tagTint(color: string): CSSProperties {
  return { borderColor: color, backgroundColor: `${color}1a` };
}

/** The chip's text and border classes; its colour comes from `tagTint`. */
export const TAG_CHIP_CLASS = 'border text-ink-800';
