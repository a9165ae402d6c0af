import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ReadFailureNotice } from './ReadFailureNotice';

describe('ReadFailureNotice', () => {
  it.each([
    ['idle', false, 1],
    ['while a read again runs', true, 0],
  ])('says why and offers 重试 %s', (_label, retrying, calls) => {
    const onRetry = vi.fn();
    render(<ReadFailureNotice text="人物不存在。" retrying={retrying} onRetry={onRetry} />);
    expect(screen.getByRole('alert').textContent).toContain('人物不存在。');
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    expect(onRetry).toHaveBeenCalledTimes(calls);
  });
});
