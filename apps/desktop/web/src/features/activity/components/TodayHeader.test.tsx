import { act, render, screen } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TodayHeader } from './TodayHeader';

const noop = (): void => undefined;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 11, 15, 12, 0, 0));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('TodayHeader', () => {
  it('writes the day again in the new language as soon as the language switches', async () => {
    render(<TodayHeader streak={{ current: 0, longest: 0 }} onRecord={noop} onNewReminder={noop} />);
    expect(screen.getByText('12/15周二')).toBeTruthy();
    await act(async () => {
      await i18next.changeLanguage('en');
    });
    expect(screen.getByText('Tue, 12/15')).toBeTruthy();
    await act(async () => {
      await i18next.changeLanguage('zh-CN');
    });
    expect(screen.getByText('12/15周二')).toBeTruthy();
  });
});
