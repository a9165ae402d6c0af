/** The record number an address parameter names (digits only, above 0, a safe integer), or null. */
export function recordNumberOf(search: string, name: string): number | null {
  const raw = new URLSearchParams(search).get(name)?.trim() ?? '';
  if (!/^[0-9]+$/.test(raw)) return null;
  const number = Number(raw);
  return Number.isSafeInteger(number) && number > 0 ? number : null;
}
