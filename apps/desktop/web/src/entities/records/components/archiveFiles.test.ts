import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { INLINE_MEDIA_TYPES, shownInPlace } from './archiveFiles';

const ROUTE_SOURCE = join(__dirname, '..', '..', '..', '..', '..', 'native', 'src', 'linux', 'routes', 'attachment_route.cpp');

/** The media types the attachment route answers inline, read from its source. */
function routeInlineTypes(): string[] {
  const source = readFileSync(ROUTE_SOURCE, 'utf8');
  const list = /kInline\s*=\s*\{([^}]*)\}/.exec(source);
  if (list === null) throw new Error(`no kInline list in ${ROUTE_SOURCE}`);
  return Array.from(list[1]!.matchAll(/"([^"]*)"/g), (match) => match[1]!);
}

describe('what the window shows in place', () => {
  it('is the attachment route’s inline list: a file the page frames is never answered as a download', () => {
    const route = routeInlineTypes();
    expect(route.length).toBeGreaterThan(0);
    expect([...INLINE_MEDIA_TYPES].sort()).toEqual([...route].sort());
    for (const type of route) expect(shownInPlace(type), type).toBe(true);
  });

  it.each([
    ['image/PNG; charset=binary', null, true],
    ['text/html', null, true],
    ['application/pdf', null, true],
    ['', 'scan.PDF', true],
    ['image/svg+xml', 'logo.svg', false],
    ['image/tiff', null, false],
    ['video/quicktime', null, false],
    ['audio/flac', null, false],
    ['image/x-icon', null, false],
    ['application/octet-stream', null, false],
    [null, null, false],
  ])('%j (%j) shown in place: %s', (mime, name, shown) => {
    expect(shownInPlace(mime, name)).toBe(shown);
  });
});
