import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { useAfterFirstFrame } from './useAfterFirstFrame';

afterEach(() => vi.restoreAllMocks());

describe('useAfterFirstFrame', () => {
  it('turns true only in the frame after the one that showed the mount', () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
    const { result } = renderHook(() => useAfterFirstFrame());
    expect(result.current).toBe(false);
    act(() => frames.shift()?.(0));
    expect(result.current).toBe(false);
    act(() => frames.shift()?.(16));
    expect(result.current).toBe(true);
    expect(frames).toHaveLength(0);
  });
});
