import type { CSSProperties } from 'react';

/**
 * A tag shown in its own colour, readable whatever the colour and the theme: the style sheet's
 * `tag-chip` class tints the background and the border with the colour and mixes the text from
 * it toward the theme's text colour, far enough for WCAG AA. Use both together:
 * `<span className={`${TAG_CHIP_CLASS} ...`} style={tagChipStyle(tag.color)}>`.
 */
export const TAG_CHIP_CLASS = 'tag-chip border';

/** Only a plain colour reaches the style sheet; anything else shows as the neutral tag grey. */
const HEX_COLOUR = /^#[0-9a-f]{6}$/i;

export function tagChipStyle(color: string | null | undefined): CSSProperties {
  const value = color !== null && color !== undefined && HEX_COLOUR.test(color) ? color : '#6b7280';
  return { '--tag-color': value } as CSSProperties;
}
