const UNITS = ['KB', 'MB', 'GB', 'TB'] as const;

/** A byte count as "1023 B", "1.50 KB", "10.0 KB", "100 KB" … up to "TB". */
export function formatBytes(value: number): string {
  const bytes = Number.isFinite(value) && value > 0 ? value : 0;
  if (bytes < 1024) return `${Math.round(bytes)} B`;
  let quotient = bytes / 1024;
  let unit = 0;
  while (quotient >= 1024 && unit < UNITS.length - 1) {
    quotient /= 1024;
    unit += 1;
  }
  const digits = quotient < 10 ? 2 : quotient < 100 ? 1 : 0;
  return `${quotient.toFixed(digits)} ${UNITS[unit]}`;
}
