import { describe, expect, it } from 'vitest';
import { readStoredTime, sharedDateFormat, storedTimeInputValue } from './dateFormatters';

// The suite's zone is Europe/Berlin (+01:00 in winter, +02:00 in summer).

describe('stored times', () => {
  it.each([
    ['a bare date is the start of that local day', '2026-05-01', '2026-05-01T00:00'],
    ['a bare date in winter', '2026-12-24', '2026-12-24T00:00'],
    ['a time with an offset keeps its instant', '2026-05-01T09:30:00.000+08:00', '2026-05-01T03:30'],
    ['a UTC time', '2026-05-01T22:30:00Z', '2026-05-02T00:30'],
    ['nothing', '', ''],
    ['a text that is no time', 'soon', ''],
  ])('%s', (_label, stored, input) => {
    expect(storedTimeInputValue(stored)).toBe(input);
  });

  it('reads a bare date on the same local day as the native side', () => {
    const day = readStoredTime('2026-05-01');
    expect(day?.getDate()).toBe(1);
    expect(day?.getHours()).toBe(0);
  });

  it('shares one formatter per locale and options', () => {
    expect(sharedDateFormat({ month: '2-digit', day: '2-digit' })).toBe(sharedDateFormat({ month: '2-digit', day: '2-digit' }));
    expect(sharedDateFormat({ month: '2-digit' })).not.toBe(sharedDateFormat({ day: '2-digit' }));
  });
});
