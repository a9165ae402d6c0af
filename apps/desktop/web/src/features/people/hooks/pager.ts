export const PAGE_SIZES = [10, 20, 50, 100] as const;
export const DEFAULT_PAGE_SIZE = 20;

export function pageCount(total: number, size: number): number {
  return Math.max(1, Math.ceil(total / size));
}

/** Up to five page numbers around the current one. */
export function pageWindow(page: number, count: number): number[] {
  const first = Math.max(1, Math.min(page - 2, count - 4));
  const last = Math.min(count, first + 4);
  const pages: number[] = [];
  for (let number = first; number <= last; number += 1) pages.push(number);
  return pages;
}

/** The first and last item shown, counted from 1. */
export function shownRange(page: number, size: number, total: number): [number, number] {
  return [(page - 1) * size + 1, Math.min(page * size, total)];
}

export function listOffset(page: number, size: number): number {
  return (page - 1) * size;
}
