import { afterEach, describe, expect, it, vi } from 'vitest';
import { daysFromNowAtNine, inOneWeekAtNine, parseDateTimeValue, toDateTimeLocalValue, toIsoTimestamp, tomorrowAtNine } from './dateTime';

// The suite runs in Europe/Berlin: CET (+01:00) in winter, CEST (+02:00) from the last Sunday of
// March 02:00 to the last Sunday of October 03:00.

afterEach(() => {
  vi.useRealTimers();
});

describe('toDateTimeLocalValue', () => {
  it.each([
    ['nothing', undefined, ''],
    ['null', null, ''],
    ['empty text', '', ''],
    ['unreadable text', 'not a date', ''],
    ['winter instant', '2024-01-15T08:30:00Z', '2024-01-15T09:30'],
    ['summer instant', '2024-07-15T08:30:00Z', '2024-07-15T10:30'],
    ['just before the spring switch', '2024-03-31T00:59:00Z', '2024-03-31T01:59'],
    ['just after the spring switch', '2024-03-31T01:00:00Z', '2024-03-31T03:00'],
    ['first 02:30 of the autumn switch', '2024-10-27T00:30:00Z', '2024-10-27T02:30'],
    ['second 02:30 of the autumn switch', '2024-10-27T01:30:00Z', '2024-10-27T02:30'],
    ['a timestamp with its own offset', '2024-07-01T23:30:00-04:00', '2024-07-02T05:30'],
    ['a date value', new Date(2024, 6, 4, 18, 5), '2024-07-04T18:05'],
  ])('%s', (_label, value, expected) => {
    expect(toDateTimeLocalValue(value)).toBe(expected);
  });
});

describe('parseDateTimeValue and toIsoTimestamp', () => {
  it.each([
    ['unreadable', 'soon', null],
    ['empty', '', null],
    ['local winter time', '2024-01-15T09:30', '2024-01-15T09:30:00.000+01:00'],
    ['local summer time', '2024-07-15T10:30', '2024-07-15T10:30:00.000+02:00'],
    ['the day after the spring switch', '2024-04-01T09:00', '2024-04-01T09:00:00.000+02:00'],
    ['a text with an offset', '2024-07-15T10:30:00+08:00', '2024-07-15T04:30:00.000+02:00'],
    ['a UTC text with milliseconds', '2024-01-15T08:30:00.045Z', '2024-01-15T09:30:00.045+01:00'],
  ])('%s', (_label, value, expected) => {
    const date = parseDateTimeValue(value);
    expect(date === null ? null : toIsoTimestamp(date)).toBe(expected);
  });

  it('denotes the same instant as the value it was made from', () => {
    for (const utc of ['2024-03-31T00:59:00.000Z', '2024-10-27T00:30:00.000Z', '2024-10-27T01:30:00.000Z', '1969-12-31T23:59:59.999Z']) {
      const date = new Date(utc);
      expect(new Date(toIsoTimestamp(date)).getTime()).toBe(date.getTime());
    }
  });

  it('turns a local value back into the same local value', () => {
    for (const local of ['2024-03-30T09:00', '2024-03-31T09:00', '2024-10-27T09:00', '2024-12-31T23:59']) {
      const date = parseDateTimeValue(local);
      expect(date).not.toBeNull();
      expect(toDateTimeLocalValue(toIsoTimestamp(date as Date))).toBe(local);
    }
  });
});

describe('days at nine', () => {
  it.each([
    ['across the spring switch', new Date(2024, 2, 30, 22, 0), 1, '2024-03-31T09:00'],
    ['across the autumn switch', new Date(2024, 9, 26, 12, 0), 1, '2024-10-27T09:00'],
    ['at the end of a month', new Date(2024, 3, 30, 23, 59), 1, '2024-05-01T09:00'],
    ['at the end of a year', new Date(2024, 11, 31, 0, 1), 1, '2025-01-01T09:00'],
    ['on a leap day', new Date(2024, 1, 28, 10, 0), 1, '2024-02-29T09:00'],
    ['a week on', new Date(2024, 2, 28, 8, 0), 7, '2024-04-04T09:00'],
    ['today', new Date(2024, 5, 1, 23, 0), 0, '2024-06-01T09:00'],
  ])('%s', (_label, now, days, expected) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(now);
    expect(daysFromNowAtNine(days)).toBe(expected);
    if (days === 1) expect(tomorrowAtNine()).toBe(expected);
    if (days === 7) expect(inOneWeekAtNine()).toBe(expected);
  });
});

describe('toDateTimeLocalValue of a stored time', () => {
  it.each([
    ['a bare date is the start of that local day', '2026-05-01', '2026-05-01T00:00'],
    ['a bare date in winter', '2026-12-24', '2026-12-24T00:00'],
    ['a time with an offset keeps its instant', '2026-05-01T09:30:00.000+08:00', '2026-05-01T03:30'],
    ['a UTC time', '2026-05-01T22:30:00Z', '2026-05-02T00:30'],
    ['nothing', '', ''],
    ['a text that is no time', 'soon', ''],
  ])('%s', (_label, stored, input) => {
    expect(toDateTimeLocalValue(stored)).toBe(input);
  });
});
