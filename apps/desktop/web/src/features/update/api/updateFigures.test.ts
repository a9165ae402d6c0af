import { describe, expect, it } from 'vitest';
import { formatBytes } from './formatBytes';
import { formatReleaseDate } from './formatReleaseDate';
import { EMPTY_DOWNLOAD_PROGRESS, addDownloadedChunk, positiveLengthOrNull, progressPercent } from './updateProgress';
import { isWindowsUserAgent } from './updaterShell';

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [-5, '0 B'],
    [Number.NaN, '0 B'],
    [Number.POSITIVE_INFINITY, '0 B'],
    [1, '1 B'],
    [512.6, '513 B'],
    [1023, '1023 B'],
    [1024, '1.00 KB'],
    [1536, '1.50 KB'],
    [10_240, '10.0 KB'],
    [102_400, '100 KB'],
    [1_048_575, '1024 KB'],
    [1_048_576, '1.00 MB'],
    [5.5 * 1024 ** 3, '5.50 GB'],
    [1024 ** 4, '1.00 TB'],
    [1024 ** 5, '1024 TB'],
    [3 * 1024 ** 5, '3072 TB'],
  ])('formatBytes(%s) → %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe('download progress', () => {
  it.each([
    [0, 200, 0],
    [1, 200, 1],
    [99, 200, 50],
    [100, 200, 50],
    [199, 200, 100],
    [200, 200, 100],
    [500, 200, 100],
    [1, 3, 33],
    [2, 3, 67],
  ])('%s of %s bytes is %s percent', (downloadedBytes, totalBytes, percent) => {
    expect(progressPercent({ downloadedBytes, totalBytes })).toBe(percent);
  });

  it('has no percentage while no size is known', () => {
    expect(progressPercent({ downloadedBytes: 4096, totalBytes: null })).toBeNull();
    expect(progressPercent(EMPTY_DOWNLOAD_PROGRESS)).toBeNull();
  });

  it.each([
    [2048, 2048],
    [0.5, 0.5],
    [0, null],
    [-1, null],
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    ['2048', null],
    [null, null],
    [undefined, null],
  ])('positiveLengthOrNull(%s) → %s', (value, length) => {
    expect(positiveLengthOrNull(value)).toBe(length);
  });

  it.each([
    [100, 1124],
    [0, 1024],
    [-10, 1024],
    [Number.NaN, 1024],
    ['100', 1024],
    [undefined, 1024],
  ])('a piece of %s bytes counts as it should', (chunk, downloaded) => {
    expect(addDownloadedChunk({ downloadedBytes: 1024, totalBytes: 4096 }, chunk)).toEqual({
      downloadedBytes: downloaded,
      totalBytes: 4096,
    });
  });
});

describe('formatReleaseDate', () => {
  it.each([
    [undefined, 'zh-CN', ''],
    [null, 'en', ''],
    ['', 'zh-CN', ''],
    ['next spring', 'zh-CN', 'next spring'],
    ['2025-03-01T12:00:00Z', 'zh-CN', '2025年3月1日'],
    ['2025-03-01T12:00:00Z', 'en', 'Mar 1, 2025'],
  ] as const)('formatReleaseDate(%j, %s) → %j', (text, language, shown) => {
    expect(formatReleaseDate(text, language)).toBe(shown);
  });
});

describe('isWindowsUserAgent', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120.0', true],
    ['something WINDOWS something', true],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', false],
    ['', false],
  ])('%j → %s', (agent, windows) => {
    expect(isWindowsUserAgent(agent)).toBe(windows);
  });
});
