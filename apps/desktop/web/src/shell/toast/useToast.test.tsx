import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Toast } from './Toast';
import { useToast } from './useToast';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function advance(ms: number): void {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

describe('useToast', () => {
  it('shows a success notice by default and removes it after 3.6 seconds', () => {
    const { result } = renderHook(() => useToast());
    act(() => result.current.showToast('已删除项目'));
    expect(result.current.toast).toEqual({ message: '已删除项目', tone: 'success' });
    advance(3_599);
    expect(result.current.toast).not.toBeNull();
    advance(1);
    expect(result.current.toast).toBeNull();
  });

  it('lets a newer text replace the current one and stay its full time', () => {
    const { result } = renderHook(() => useToast());
    act(() => result.current.showToast('已创建提醒'));
    advance(1_000);
    act(() => result.current.showToast('已删除提醒', 'info'));
    expect(result.current.toast).toEqual({ message: '已删除提醒', tone: 'info' });
    advance(2_600);
    expect(result.current.toast?.message).toBe('已删除提醒');
    advance(1_000);
    expect(result.current.toast).toBeNull();
  });

  it('removes a repeated text when the older timer fires', () => {
    const { result } = renderHook(() => useToast());
    act(() => result.current.showToast('已保存'));
    advance(3_000);
    act(() => result.current.showToast('已保存'));
    advance(599);
    expect(result.current.toast).not.toBeNull();
    advance(1);
    expect(result.current.toast).toBeNull();
  });

  it('shows errors with their message, or the fallback', () => {
    const { result } = renderHook(() => useToast());
    act(() => result.current.showError(new Error('')));
    expect(result.current.toast).toEqual({ message: '操作失败，请稍后重试。', tone: 'error' });
    act(() => result.current.showError(new Error(''), '保存失败'));
    expect(result.current.toast?.message).toBe('保存失败');
    act(() => result.current.showError(new Error(' 人物不存在。')));
    expect(result.current.toast?.message).toBe('人物不存在。');
    act(() => result.current.showError({ code: 'conflict', message: '标签已存在。', retryable: false }, '保存失败'));
    expect(result.current.toast?.message).toBe('标签已存在。');
  });
});

describe('Toast', () => {
  it.each([
    ['success', 'border-emerald-200 bg-emerald-50 text-emerald-800'],
    ['error', 'border-rose-200 bg-rose-50 text-rose-800'],
    ['warning', 'border-amber-200 bg-amber-50 text-amber-800'],
    ['info', 'border-blue-200 bg-blue-50 text-blue-800'],
  ] as const)('draws a %s notice in its colours above dialogs', (tone, classes) => {
    const onClose = vi.fn();
    render(<Toast toast={{ message: '已保存', tone }} onClose={onClose} />);
    const notice = screen.getByRole('status');
    for (const name of [...classes.split(' '), 'z-[70]']) expect(notice.classList.contains(name)).toBe(true);
    fireEvent.click(screen.getByLabelText('关闭提示'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('renders nothing without a toast', () => {
    const { container } = render(<Toast toast={null} onClose={() => undefined} />);
    expect(container.innerHTML).toBe('');
  });
});
