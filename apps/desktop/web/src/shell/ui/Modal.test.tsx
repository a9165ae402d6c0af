import { useState } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Modal } from './Modal';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

async function nextFrame(): Promise<void> {
  await act(async () => {
    vi.advanceTimersByTime(20);
  });
}

function Harness({ description }: { description?: string }): JSX.Element {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        opener
      </button>
      <button type="button">behind</button>
      <Modal open={open} title="设置" description={description} onClose={() => setOpen(false)}>
        <input aria-label="field" />
        <button type="button">last</button>
      </Modal>
    </>
  );
}

function tab(shift = false): void {
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Tab', shiftKey: shift });
}

describe('Modal', () => {
  it('moves the focus to its first field and gives it back 200 ms after closing', async () => {
    render(<Harness />);
    const opener = screen.getByText('opener');
    opener.focus();
    fireEvent.click(opener);
    await nextFrame();
    expect(document.activeElement).toBe(screen.getByLabelText('field'));
    fireEvent.keyDown(document.body, { key: 'Escape' });
    await act(async () => {
      vi.advanceTimersByTime(199);
    });
    expect(screen.getByRole('dialog')).toBeTruthy();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('marks the control given the focus back for its ring after Escape, not after a click', async () => {
    render(<Harness />);
    const opener = screen.getByText('opener');
    const reopen = async (): Promise<void> => {
      opener.focus();
      fireEvent.click(opener);
      await nextFrame();
      expect(screen.getByRole('dialog')).toBeTruthy();
    };
    await reopen();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    await act(async () => {
      vi.advanceTimersByTime(200);
    });
    expect(document.activeElement).toBe(opener);
    expect(opener.hasAttribute('data-focus-returned')).toBe(true);
    // The mark goes with the focus.
    screen.getByText('behind').focus();
    expect(opener.hasAttribute('data-focus-returned')).toBe(false);

    await reopen();
    const close = screen.getByLabelText('关闭');
    fireEvent.pointerDown(close);
    fireEvent.click(close);
    await act(async () => {
      vi.advanceTimersByTime(200);
    });
    expect(document.activeElement).toBe(opener);
    expect(opener.hasAttribute('data-focus-returned')).toBe(false);
  });

  it('keeps Tab inside the dialog in both directions', async () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('opener'));
    await nextFrame();
    const close = screen.getByLabelText('关闭');
    const last = screen.getByText('last');
    close.focus();
    tab(true);
    expect(document.activeElement).toBe(last);
    tab();
    expect(document.activeElement).toBe(close);
    // a Tab in the middle is the browser's: no default prevented
    screen.getByLabelText('field').focus();
    const middle = fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Tab' });
    expect(middle).toBe(true);
    // the backdrop is outside the tab order
    expect(screen.getByLabelText('关闭背景').getAttribute('tabindex')).toBe('-1');
  });

  it('names its description only when it has one', async () => {
    const { unmount } = render(<Harness description="本地缓存将按所选仓库重新建立。" />);
    fireEvent.click(screen.getByText('opener'));
    await nextFrame();
    const dialog = screen.getByRole('dialog');
    const describedBy = dialog.getAttribute('aria-describedby') ?? '';
    expect(document.getElementById(describedBy)?.textContent).toBe('本地缓存将按所选仓库重新建立。');
    expect(document.getElementById(dialog.getAttribute('aria-labelledby') ?? '')?.textContent).toBe('设置');
    expect(dialog.getAttribute('aria-labelledby')).toMatch(/^modal-[0-9a-z]{7}-title$/);
    unmount();
    render(<Harness />);
    fireEvent.click(screen.getByText('opener'));
    await nextFrame();
    expect(screen.getByRole('dialog').hasAttribute('aria-describedby')).toBe(false);
  });

  it('stays on screen when reopened within its exit time', async () => {
    const onClose = vi.fn();
    const { rerender } = render(<Modal open title="设置" onClose={onClose} />);
    await nextFrame();
    rerender(<Modal open={false} title="设置" onClose={onClose} />);
    await act(async () => {
      vi.advanceTimersByTime(100);
    });
    rerender(<Modal open title="设置" onClose={onClose} />);
    await act(async () => {
      vi.advanceTimersByTime(500);
    });
    expect(screen.getByRole('dialog').getAttribute('data-phase')).toBe('visible');
  });

  it('closes by backdrop and by close button', async () => {
    const onClose = vi.fn();
    render(<Modal open title="设置" onClose={onClose} />);
    await nextFrame();
    fireEvent.click(screen.getByLabelText('关闭背景'));
    fireEvent.click(screen.getByLabelText('关闭'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('gives Escape to the topmost dialog only', async () => {
    const outer = vi.fn();
    const inner = vi.fn();
    const { rerender } = render(
      <>
        <Modal open title="设置" onClose={outer} />
        <Modal open={false} title="切换仓库" onClose={inner} zIndexClassName="z-[85]" />
      </>,
    );
    await nextFrame();
    rerender(
      <>
        <Modal open title="设置" onClose={outer} />
        <Modal open title="切换仓库" onClose={inner} zIndexClassName="z-[85]" />
      </>,
    );
    await nextFrame();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(inner).toHaveBeenCalledTimes(1);
    expect(outer).not.toHaveBeenCalled();
    rerender(
      <>
        <Modal open title="设置" onClose={outer} />
        <Modal open={false} title="切换仓库" onClose={inner} zIndexClassName="z-[85]" />
      </>,
    );
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(outer).toHaveBeenCalledTimes(1);
    expect(inner).toHaveBeenCalledTimes(1);
  });

  it('focuses its close button when it holds no field', async () => {
    render(
      <Modal open title="详情" onClose={vi.fn()}>
        <p>text</p>
        <button type="button">action</button>
      </Modal>,
    );
    await nextFrame();
    expect(document.activeElement).toBe(screen.getByLabelText('关闭'));
  });

  it('gives the focus back when its screen takes it away while open', async () => {
    function Keyed(): JSX.Element {
      const [shown, setShown] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setShown(true)}>
            opener
          </button>
          {shown && (
            <Modal open title="新建人物" onClose={() => setShown(false)}>
              <input aria-label="name" />
              <button type="button" onClick={() => setShown(false)}>
                save
              </button>
            </Modal>
          )}
        </>
      );
    }
    render(<Keyed />);
    const opener = screen.getByText('opener');
    opener.focus();
    fireEvent.click(opener);
    await nextFrame();
    expect(document.activeElement).toBe(screen.getByLabelText('name'));
    fireEvent.click(screen.getByText('save'));
    await nextFrame();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('brings an error that appears into view', async () => {
    const scrolled: string[] = [];
    const scrollIntoView = vi.fn(function (this: HTMLElement) {
      scrolled.push(this.textContent ?? '');
    });
    Object.defineProperty(HTMLElement.prototype, 'scrollIntoView', { value: scrollIntoView, configurable: true });
    function Failing(): JSX.Element {
      const [error, setError] = useState('');
      return (
        <Modal open title="新建人物" onClose={vi.fn()}>
          <input aria-label="name" />
          <button type="button" onClick={() => setError('请填写姓名。')}>
            save
          </button>
          {error !== '' && <p role="alert">{error}</p>}
        </Modal>
      );
    }
    try {
      render(<Failing />);
      await nextFrame();
      fireEvent.click(screen.getByText('save'));
      await act(async () => {
        await Promise.resolve();
      });
      expect(scrolled).toEqual(['请填写姓名。']);
    } finally {
      delete (HTMLElement.prototype as { scrollIntoView?: unknown }).scrollIntoView;
    }
  });
});
