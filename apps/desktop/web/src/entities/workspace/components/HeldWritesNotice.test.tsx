import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { OPEN_SETTINGS_EVENT } from '../../../shell/bridge';
import { installFakeBridge } from '../../../test/fakeBridge';
import { queuedWrite } from '../../../test/queuedWrite';
import { renderWithQuery } from '../../../test/renderWithQuery';
import { HeldWritesNotice } from './HeldWritesNotice';

describe('HeldWritesNotice', () => {
  it('says how many writes are held and leads to Settings', async () => {
    installFakeBridge({
      get_pending_operations: [
        queuedWrite({ operation_id: 'a', held: true, held_code: 'conflict' }),
        queuedWrite({ operation_id: 'b' }),
      ],
    });
    const opened = vi.fn();
    window.addEventListener(OPEN_SETTINGS_EVENT, opened);
    renderWithQuery(<HeldWritesNotice />);
    expect((await screen.findByTestId('held-writes-notice')).textContent).toContain('有 1 项写入被搁置，需要在设置中处理。');
    fireEvent.click(screen.getByText('前往设置'));
    expect(opened).toHaveBeenCalledTimes(1);
    window.removeEventListener(OPEN_SETTINGS_EVENT, opened);
  });

  it('is not there while no write is held', async () => {
    const bridge = installFakeBridge({ get_pending_operations: [queuedWrite()] });
    renderWithQuery(<HeldWritesNotice />);
    await waitFor(() => expect(bridge.calls.length).toBe(1));
    expect(screen.queryByTestId('held-writes-notice')).toBeNull();
  });
});
