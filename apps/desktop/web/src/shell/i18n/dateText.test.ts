import i18next from 'i18next';
import { describe, expect, it } from 'vitest';
import { dateText, localDayKey, readStoredTime, shownDate, type DateForm } from './dateText';

// The suite's zone is Europe/Berlin (+01:00 in winter, +02:00 in summer).

/** 5 March 2026, a Thursday, 07:04 local time. */
const MORNING = new Date(2026, 2, 5, 7, 4).toISOString();
/** Half an hour after midnight of the same day. */
const NIGHT = new Date(2026, 2, 5, 0, 30).toISOString();

describe('every form, in both languages', () => {
  it.each<[DateForm, string, string | RegExp]>([
    ['monthDay', '03/05', '03/05'],
    ['monthDayNumeric', '3/5', '3/5'],
    ['dateTime', '03/05 07:04', '03/05, 07:04'],
    ['date', '2026/3/5', '3/5/2026'],
    ['dateDigits', '2026/03/05', '03/05/2026'],
    ['monthNameDay', '3月5日', 'March 5'],
    ['shortMonthDay', '3月5日', 'Mar 5'],
    ['longDate', '2026年3月5日', 'March 5, 2026'],
    ['mediumDate', '2026年3月5日', 'Mar 5, 2026'],
    ['fullDateTime', '2026/3/5 07:04:00', /^3\/5\/2026, 7:04:00\sAM$/],
    ['weekdayMonthDay', '03/05周四', 'Thu, 03/05'],
  ])('%s: %s in Chinese, %s in English', (form, chinese, english) => {
    expect(dateText(MORNING, form, 'zh-CN')).toBe(chinese);
    expect(dateText(MORNING, form, 'en-US')).toMatch(english);
  });

  it('writes the hour after midnight as 00, not 24, in both languages', () => {
    expect(dateText(NIGHT, 'dateTime', 'zh-CN')).toBe('03/05 00:30');
    expect(dateText(NIGHT, 'dateTime', 'en-US')).toBe('03/05, 00:30');
  });

  it('follows the page language when no locale is given', async () => {
    expect(dateText(MORNING, 'monthNameDay')).toBe('3月5日');
    await i18next.changeLanguage('en');
    expect(dateText(MORNING, 'monthNameDay')).toBe('March 5');
  });

  it('formats an instant handed over as a date', () => {
    expect(dateText(new Date(2026, 11, 24, 18, 0), 'dateTime', 'zh-CN')).toBe('12/24 18:00');
  });
});

describe('stored times', () => {
  it.each<[string, string, string | null]>([
    ['a bare date is the start of that local day', '2026-05-01', '2026-05-01 00:00'],
    ['a bare date in winter', '2026-12-24', '2026-12-24 00:00'],
    ['a bare date with blanks around it', ' 2026-05-01 ', '2026-05-01 00:00'],
    ['a time with an offset keeps its instant', '2026-05-01T09:30:00.000+08:00', '2026-05-01 03:30'],
    ['a UTC time', '2026-05-01T22:30:00Z', '2026-05-02 00:30'],
    ['a day the calendar does not have', '2026-02-30', null],
    ['a month the calendar does not have', '2026-13-01', null],
    ['nothing', '', null],
    ['blanks', '   ', null],
    ['a text that is no time', 'soon', null],
  ])('%s', (_label, stored, local) => {
    const date = readStoredTime(stored);
    const shown = date === null ? null : `${localDayKey(date)} ${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
    expect(shown).toBe(local);
  });
});

describe('what a screen shows', () => {
  it.each<[string | null | undefined, string]>([
    [null, '未设置'],
    [undefined, '未设置'],
    ['', '未设置'],
    ['  ', '未设置'],
    ['soon', 'soon'],
    ['2026-02-30', '2026-02-30'],
    ['2026-05-01', '05/01 00:00'],
  ])('%j shows %j', (value, shown) => {
    expect(shownDate(value, 'dateTime', undefined, 'zh-CN')).toBe(shown);
  });

  it('shows the screen’s own text for a time that is not set', () => {
    expect(shownDate(null, 'fullDateTime', '尚未同步')).toBe('尚未同步');
  });

  it.each<[string | null | undefined]>([[null], [undefined], [''], ['soon']])('has no date text for %j', (value) => {
    expect(dateText(value, 'monthDay')).toBeNull();
  });
});

describe('localDayKey', () => {
  it.each<[Date, string]>([
    [new Date(2026, 0, 1, 0, 0), '2026-01-01'],
    [new Date(2026, 11, 31, 23, 59), '2026-12-31'],
    [new Date(2026, 2, 29, 2, 30), '2026-03-29'],
  ])('%s is %s', (date, key) => {
    expect(localDayKey(date)).toBe(key);
  });
});
