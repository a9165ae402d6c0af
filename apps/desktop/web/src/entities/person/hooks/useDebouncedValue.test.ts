import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useDebouncedValue } from './useDebouncedValue';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('a value that waits for typing to pause', () => {
  it('counts the first value at once, and a change only once it stood for the delay', () => {
    const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value, 180), { initialProps: { value: 'a' } });
    expect(result.current).toBe('a');
    rerender({ value: 'ab' });
    act(() => vi.advanceTimersByTime(100));
    rerender({ value: 'abc' });
    act(() => vi.advanceTimersByTime(179));
    expect(result.current).toBe('a');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toBe('abc');
  });

  it('takes a fresh object with the same content as no change', () => {
    const first = { q: 'x', limit: 200 };
    const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value, 180), { initialProps: { value: first } });
    rerender({ value: { q: 'x', limit: 200 } });
    act(() => vi.advanceTimersByTime(500));
    expect(result.current).toBe(first);
  });

  it('takes a change undone before the pause as no change', () => {
    const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value, 180), { initialProps: { value: 'a' } });
    rerender({ value: 'ab' });
    rerender({ value: 'a' });
    act(() => vi.advanceTimersByTime(500));
    expect(result.current).toBe('a');
  });
});
