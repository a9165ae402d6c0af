import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { usePresence, type PresenceOptions } from './usePresence';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function Panel({ open, ...options }: PresenceOptions & { open: boolean }): JSX.Element | null {
  const phase = usePresence(open, options);
  return phase === 'hidden' ? null : <div data-testid="panel" data-phase={phase} />;
}

async function advance(ms: number): Promise<void> {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
}

function phaseShown(container: HTMLElement): string | null {
  return container.querySelector('[data-testid="panel"]')?.getAttribute('data-phase') ?? null;
}

describe('usePresence', () => {
  it('mounts on opening, is visible from the next frame, and unmounts only after the closing animation', async () => {
    const onOpening = vi.fn();
    const onHidden = vi.fn();
    const { container, rerender } = render(<Panel open={false} exitMs={250} onOpening={onOpening} onHidden={onHidden} />);
    expect(phaseShown(container)).toBeNull();
    expect(onOpening).not.toHaveBeenCalled();

    rerender(<Panel open exitMs={250} onOpening={onOpening} onHidden={onHidden} />);
    expect(phaseShown(container)).toBe('entering');
    expect(onOpening).toHaveBeenCalledTimes(1);
    await advance(20);
    expect(phaseShown(container)).toBe('visible');

    rerender(<Panel open={false} exitMs={250} onOpening={onOpening} onHidden={onHidden} />);
    expect(phaseShown(container)).toBe('exiting');
    await advance(249);
    expect(phaseShown(container)).toBe('exiting');
    expect(onHidden).not.toHaveBeenCalled();
    await advance(1);
    expect(phaseShown(container)).toBeNull();
    expect(onHidden).toHaveBeenCalledTimes(1);
  });

  it('comes straight back when opened again while closing, without a second opening', async () => {
    const onOpening = vi.fn();
    const onHidden = vi.fn();
    const { container, rerender } = render(<Panel open exitMs={200} onOpening={onOpening} onHidden={onHidden} />);
    await advance(20);
    rerender(<Panel open={false} exitMs={200} onOpening={onOpening} onHidden={onHidden} />);
    await advance(100);
    rerender(<Panel open exitMs={200} onOpening={onOpening} onHidden={onHidden} />);
    await advance(500);
    expect(phaseShown(container)).toBe('visible');
    expect(onOpening).toHaveBeenCalledTimes(1);
    expect(onHidden).not.toHaveBeenCalled();
  });

  it('closed before its first frame, still plays the closing and then unmounts', async () => {
    const { container, rerender } = render(<Panel open={false} exitMs={200} />);
    rerender(<Panel open exitMs={200} />);
    rerender(<Panel open={false} exitMs={200} />);
    expect(phaseShown(container)).toBe('exiting');
    await advance(200);
    expect(phaseShown(container)).toBeNull();
  });

  it('calls the callbacks of the latest render', async () => {
    const first = vi.fn();
    const latest = vi.fn();
    const { rerender } = render(<Panel open exitMs={200} onHidden={first} />);
    await advance(20);
    rerender(<Panel open={false} exitMs={200} onHidden={first} />);
    rerender(<Panel open={false} exitMs={200} onHidden={latest} />);
    await advance(200);
    expect(first).not.toHaveBeenCalled();
    expect(latest).toHaveBeenCalledTimes(1);
  });
});
