import { describe, expect, it } from 'vitest';
import { fileNameEnd } from './fileNameEnd';

const LONG = 'a'.repeat(196);

describe('fileNameEnd', () => {
  it.each([
    ['a short name, whole in sight', '简历.pdf', '', '简历.pdf'],
    ['a long name, its extension and what comes before it', `${LONG}.pdf`, 'a'.repeat(188), 'aaaaaaaa.pdf'],
    ['a long name with a long kind', `${LONG}.markdown`, 'a'.repeat(188), 'aaaaaaaa.markdown'],
    ['a long name without an extension, its end', 'x'.repeat(200), 'x'.repeat(192), 'xxxxxxxx'],
    ['a name whose dot ends a long part, its end alone', `v1.${LONG}`, `v1.${'a'.repeat(188)}`, 'aaaaaaaa'],
    ['a hidden file, whole', '.bashrc', '', '.bashrc'],
    ['characters outside the BMP, never split', `${'😀'.repeat(30)}.md`, '😀'.repeat(22), `${'😀'.repeat(8)}.md`],
  ])('%s', (_what, name, start, end) => {
    expect(fileNameEnd(name)).toEqual({ start, end });
    expect(`${start}${end}`).toBe(name);
  });
});
