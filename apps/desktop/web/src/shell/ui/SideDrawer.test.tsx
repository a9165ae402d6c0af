import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Modal } from './Modal';
import { SideDrawer } from './SideDrawer';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('SideDrawer', { timeout: 20_000 }, () => {
  it('focuses inside once visible, runs onAfterEnter once, and closes on Escape', async () => {
    const onClose = vi.fn();
    const onAfterEnter = vi.fn();
    render(
      <SideDrawer open title="项目" onClose={onClose} onAfterEnter={onAfterEnter}>
        <input aria-label="field" />
      </SideDrawer>,
    );
    await act(async () => {
      vi.advanceTimersByTime(20);
    });
    expect(onAfterEnter).toHaveBeenCalledTimes(1);
    expect(document.activeElement?.getAttribute('aria-label')).toBe('关闭');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: '关闭抽屉背景' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('gives the focus back to its opener once closed, and enters anew when opened again while closing', async () => {
    const onAfterEnter = vi.fn();
    const drawer = (open: boolean): JSX.Element => (
      <>
        <button type="button">打开</button>
        <SideDrawer open={open} title="项目" onClose={() => undefined} onAfterEnter={onAfterEnter} />
      </>
    );
    const { rerender } = render(drawer(false));
    screen.getByRole('button', { name: '打开' }).focus();
    rerender(drawer(true));
    await act(async () => {
      vi.advanceTimersByTime(20);
    });
    expect(onAfterEnter).toHaveBeenCalledTimes(1);
    rerender(drawer(false));
    await act(async () => {
      vi.advanceTimersByTime(100);
    });
    rerender(drawer(true));
    await act(async () => {
      vi.advanceTimersByTime(20);
    });
    expect(onAfterEnter).toHaveBeenCalledTimes(2);
    rerender(drawer(false));
    await act(async () => {
      vi.advanceTimersByTime(250);
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement?.textContent).toBe('打开');
  });

  it('keeps Tab inside the drawer and, opened over a dialog, is drawn above it', async () => {
    const screenWith = (drawerOpen: boolean): JSX.Element => (
      <>
        <Modal open title="人物" onClose={() => undefined}>
          <input aria-label="modal field" />
        </Modal>
        <SideDrawer open={drawerOpen} title="项目" onClose={() => undefined}>
          <input aria-label="field" />
        </SideDrawer>
      </>
    );
    const { rerender } = render(screenWith(false));
    rerender(screenWith(true));
    await act(async () => {
      vi.advanceTimersByTime(20);
    });
    const drawer = screen.getByRole('dialog', { name: '项目' });
    expect(drawer.style.zIndex).not.toBe('');
    const field = screen.getByLabelText('field');
    field.focus();
    const wrapped = fireEvent.keyDown(field, { key: 'Tab' });
    expect(wrapped).toBe(false);
    const close = within(drawer).getByRole('button', { name: '关闭' });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(field);
  });
});
