import { useState } from 'react';
import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OnboardingDialog } from './OnboardingDialog';
import { ONBOARDING_STEPS, ONBOARDING_STORAGE_KEY, SHORTCUT_HINT_STORAGE_KEY, searchKeyLabel, shortcutHintItems } from '../api/onboardingSteps';
import { ShortcutHint } from './ShortcutHint';
import { useOnboarding } from '../hooks/useOnboarding';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('useOnboarding', () => {
  it.each([
    [null, true],
    ['', true],
    ['true', false],
    ['false', false],
  ])('with %j stored, opens after 500 ms: %s', (stored, opens) => {
    if (stored !== null) window.localStorage.setItem(ONBOARDING_STORAGE_KEY, stored);
    const { result } = renderHook(() => useOnboarding());
    act(() => {
      vi.advanceTimersByTime(499);
    });
    expect(result.current.open).toBe(false);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(result.current.open).toBe(opens);
  });

  it('advances, and on the last step stores the flag and starts over', () => {
    const { result } = renderHook(() => useOnboarding());
    act(() => {
      vi.advanceTimersByTime(500);
    });
    for (let step = 1; step < ONBOARDING_STEPS.length; step += 1) {
      act(() => result.current.completeStep());
      expect(result.current.currentStep).toBe(step);
    }
    act(() => result.current.completeStep());
    expect(result.current).toMatchObject({ open: false, currentStep: 0 });
    expect(window.localStorage.getItem(ONBOARDING_STORAGE_KEY)).toBe('true');
  });
});

describe('OnboardingDialog', () => {
  it('navigates with the step target before advancing, and the last step has no skip', () => {
    const onNext = vi.fn();
    const onNavigate = vi.fn();
    const onDismiss = vi.fn();
    const { rerender } = render(
      <OnboardingDialog open steps={ONBOARDING_STEPS} currentStep={1} onNext={onNext} onDismiss={onDismiss} onNavigate={onNavigate} />,
    );
    expect(screen.getByText('2 / 4')).toBeTruthy();
    fireEvent.click(screen.getAllByText('添加人物')[1] as HTMLElement);
    expect(onNavigate).toHaveBeenCalledWith('persons');
    expect(onNext).toHaveBeenCalledTimes(1);
    rerender(<OnboardingDialog open steps={ONBOARDING_STEPS} currentStep={3} onNext={onNext} onDismiss={onDismiss} onNavigate={onNavigate} />);
    expect(screen.queryByText('跳过')).toBeNull();
    fireEvent.click(screen.getByText('开始使用'));
    expect(onNavigate).toHaveBeenLastCalledWith('graph');
    fireEvent.click(screen.getByLabelText('关闭引导'));
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });
});

describe('OnboardingDialog as a modal dialog', () => {
  function Opener(): JSX.Element {
    const [open, setOpen] = useState(false);
    return (
      <>
        <button type="button" onClick={() => setOpen(true)}>
          tour
        </button>
        <OnboardingDialog
          open={open}
          steps={ONBOARDING_STEPS}
          currentStep={0}
          onNext={vi.fn()}
          onDismiss={() => setOpen(false)}
          onNavigate={vi.fn()}
        />
      </>
    );
  }

  it('is announced as a modal dialog with its title and description', () => {
    render(<OnboardingDialog open steps={ONBOARDING_STEPS} currentStep={0} onNext={vi.fn()} onDismiss={vi.fn()} onNavigate={vi.fn()} />);
    const dialog = screen.getByRole('dialog', { name: '欢迎来到羽笺' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.getAttribute('aria-describedby')).toBe('onboarding-description');
  });

  it('takes the focus, keeps Tab inside, closes on Escape and gives the focus back', () => {
    render(<Opener />);
    const opener = screen.getByText('tour');
    opener.focus();
    fireEvent.click(opener);
    const dialog = screen.getByRole('dialog');
    expect(document.activeElement).toBe(screen.getByText('开始探索').closest('button'));
    // Tab from the last control wraps to the first; the page behind is never reached
    fireEvent.keyDown(document.activeElement as Element, { key: 'Tab' });
    expect(dialog.contains(document.activeElement)).toBe(true);
    fireEvent.keyDown(document.activeElement as Element, { key: 'Tab', shiftKey: true });
    expect(dialog.contains(document.activeElement)).toBe(true);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('returns the focus to the control that was pressed even when the press gave it no focus', () => {
    render(<Opener />);
    const opener = screen.getByText('tour');
    (document.activeElement as HTMLElement | null)?.blur();
    fireEvent.pointerDown(opener);
    fireEvent.click(opener);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(document.activeElement).toBe(opener);
  });
});

describe('shortcut hint', () => {
  it.each([
    ['Linux x86_64', 'Ctrl+K'],
    ['Win32', 'Ctrl+K'],
    ['', 'Ctrl+K'],
    ['MacIntel', '⌘K'],
  ])('on %j the search key reads %s', (platform, label) => {
    expect(searchKeyLabel(platform)).toBe(label);
  });

  it('lists the items in order', () => {
    expect(shortcutHintItems('Linux x86_64').map((item) => `${item.key} ${item.label}`)).toEqual([
      'N 添加相识',
      'I 快速记录',
      'R 新建备忘',
      'Ctrl+K 搜索',
      'Esc 关闭',
      '1-5 切换页面',
    ]);
  });

  it('shows after two seconds until closed, and closing is remembered', () => {
    const { unmount } = render(<ShortcutHint />);
    act(() => {
      vi.advanceTimersByTime(1_999);
    });
    expect(screen.queryByText('快捷键')).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(screen.getByText('快捷键')).toBeTruthy();
    // below the dialogs' level (50 and up), so that an open dialog dims it with the page
    expect(screen.getByTestId('shortcut-hint').classList.contains('z-40')).toBe(true);
    expect(screen.getByTestId('shortcut-hint').textContent).not.toContain('⌘');
    expect(window.localStorage.getItem(SHORTCUT_HINT_STORAGE_KEY)).toBeNull();
    fireEvent.click(screen.getByLabelText('关闭'));
    expect(screen.queryByText('快捷键')).toBeNull();
    expect(window.localStorage.getItem(SHORTCUT_HINT_STORAGE_KEY)).toBe('true');
    unmount();
    render(<ShortcutHint />);
    act(() => {
      vi.advanceTimersByTime(5_000);
    });
    expect(screen.queryByText('快捷键')).toBeNull();
  });
});
