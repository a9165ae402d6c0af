/** The offered values, and a stored one outside them so that it shows and is kept. */
export function withStored(offered: readonly string[], stored: string | undefined): string[] {
  return stored !== undefined && stored !== '' && !offered.includes(stored) ? [...offered, stored] : [...offered];
}
