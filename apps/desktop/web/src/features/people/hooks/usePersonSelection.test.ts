import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { usePersonSelection } from './usePersonSelection';

describe('usePersonSelection', () => {
  it('chooses the page, keeps other pages chosen, and unchooses the page only when all of it is chosen', () => {
    const { result, rerender } = renderHook(({ page }) => usePersonSelection(page), { initialProps: { page: [1, 2] } });
    act(() => result.current.toggle(1));
    act(() => result.current.togglePage());
    expect([...result.current.ids].sort()).toEqual([1, 2]);
    rerender({ page: [3, 4] });
    act(() => result.current.toggle(3));
    act(() => result.current.togglePage());
    expect([...result.current.ids].sort()).toEqual([1, 2, 3, 4]);
    act(() => result.current.togglePage());
    expect([...result.current.ids].sort()).toEqual([1, 2]);
    act(() => result.current.remove(1));
    expect([...result.current.ids]).toEqual([2]);
    act(() => result.current.clear());
    expect(result.current.ids.size).toBe(0);
  });

  it('does nothing to choose on an empty page', () => {
    const { result } = renderHook(() => usePersonSelection([]));
    act(() => result.current.togglePage());
    expect(result.current.ids.size).toBe(0);
  });
});
