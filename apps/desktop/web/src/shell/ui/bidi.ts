/**
 * The bidirectional formatting characters: embeddings, overrides, isolates and the marks.
 * Inside a name they can reverse what follows ("moc.elpmaxe" reading as "example.com", a file
 * name ending in "txt.exe"), so where a record names something they are shown, not obeyed.
 */
const BIDI_CONTROLS = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/gu;

const NAMES: Readonly<Record<string, string>> = {
  '\u061C': 'ALM',
  '\u200E': 'LRM',
  '\u200F': 'RLM',
  '\u202A': 'LRE',
  '\u202B': 'RLE',
  '\u202C': 'PDF',
  '\u202D': 'LRO',
  '\u202E': 'RLO',
  '\u2066': 'LRI',
  '\u2067': 'RLI',
  '\u2068': 'FSI',
  '\u2069': 'PDI',
};

export function hasBidiControls(text: string): boolean {
  BIDI_CONTROLS.lastIndex = 0;
  return BIDI_CONTROLS.test(text);
}

/** The text with each bidirectional control replaced by a visible mark such as "⟦RLO⟧". */
export function showBidiControls(text: string): string {
  return text.replace(BIDI_CONTROLS, (control) => `⟦${NAMES[control] ?? 'BIDI'}⟧`);
}

/** The text without its bidirectional controls, for where a mark has no room (an initial). */
export function withoutBidiControls(text: string): string {
  return text.replace(BIDI_CONTROLS, '');
}
