// The figures of a running download: bytes received so far, and the size the shell announced
// (null when it announced none).

export interface DownloadProgress {
  downloadedBytes: number;
  totalBytes: number | null;
}

export const EMPTY_DOWNLOAD_PROGRESS: DownloadProgress = { downloadedBytes: 0, totalBytes: null };

function isPositiveNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0;
}

/** The value when it is a finite number above 0, else null. */
export function positiveLengthOrNull(value: unknown): number | null {
  return isPositiveNumber(value) ? value : null;
}

/** Counts a received piece; a length that is not a finite number above 0 changes nothing. */
export function addDownloadedChunk(progress: DownloadProgress, chunkLength: unknown): DownloadProgress {
  if (!isPositiveNumber(chunkLength)) return progress;
  return { downloadedBytes: progress.downloadedBytes + chunkLength, totalBytes: progress.totalBytes };
}

/** Whole percent, halves rounded up, never above 100; null while no size is known. */
export function progressPercent(progress: DownloadProgress): number | null {
  if (progress.totalBytes === null) return null;
  return Math.min(100, Math.round((progress.downloadedBytes / progress.totalBytes) * 100));
}
