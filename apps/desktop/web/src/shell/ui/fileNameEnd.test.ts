import { describe, expect, it } from 'vitest';
import { fileNameEnd } from './fileNameEnd';

const LONG = 'a'.repeat(196);
const CJK = '很长的文件名'.repeat(30);

describe('fileNameEnd', () => {
  it.each([
    ['a short name, whole in sight', '简历.pdf', '', '简历.pdf'],
    ['a short name with a date, whole in sight', '2026年12月16日.pdf', '', '2026年12月16日.pdf'],
    ['a hidden file, whole', '.bashrc', '', '.bashrc'],
    ['a long name, its extension and what comes before it', `${LONG}.pdf`, 'a'.repeat(188), 'aaaaaaaa.pdf'],
    ['a long name with a long kind', `${LONG}.markdown`, 'a'.repeat(188), 'aaaaaaaa.markdown'],
    ['a long name with a 20-character extension, the whole extension', `${LONG}.abcdefghijklmnopqrst`, 'a'.repeat(188), 'aaaaaaaa.abcdefghijklmnopqrst'],
    ['a long CJK name ending in a date, the month whole', `${CJK}2026年12月16日-v3.pdf`, `${CJK}2026年`, '12月16日-v3.pdf'],
    ['a long name ending in a dashed date, the year whole', `${LONG}2026-12-16.pdf`, LONG, '2026-12-16.pdf'],
    ['a long CJK name with full-width digits at the cut', `${CJK}第１２３４５６７８９期.pdf`, `${CJK}第`, '１２３４５６７８９期.pdf'],
    ['a sum with a separator and decimals, whole', `${CJK}总价12,500.75元.pdf`, `${CJK}总价`, '12,500.75元.pdf'],
    ['a version number, whole', `${LONG}v10.11.123.pdf`, `${LONG}v`, '10.11.123.pdf'],
    ['digits just after the cut, left as they are', `${CJK}第12345678.pdf`, `${CJK}第`, '12345678.pdf'],
    ['a long name without an extension, its end', 'x'.repeat(200), 'x'.repeat(192), 'xxxxxxxx'],
    ['a long name without an extension ending in a number, the number whole', `${CJK}202612161030`, CJK, '202612161030'],
    ['a number too long to keep in sight, wholly left to give way', `${LONG}${'7'.repeat(40)}.pdf`, `${LONG}${'7'.repeat(40)}`, '.pdf'],
    ['a name whose dot ends a long part, its end alone', `v1.${LONG}`, `v1.${'a'.repeat(188)}`, 'aaaaaaaa'],
    ['characters outside the BMP, never split', `${'😀'.repeat(30)}.md`, '😀'.repeat(22), `${'😀'.repeat(8)}.md`],
  ])('%s', (_what, name, start, end) => {
    const cut = fileNameEnd(name);
    // The end first: it is what shows, and short enough to read in a failure.
    expect(cut.end).toBe(end);
    expect(cut.start).toBe(start);
    expect(`${start}${end}`).toBe(name);
  });
});
