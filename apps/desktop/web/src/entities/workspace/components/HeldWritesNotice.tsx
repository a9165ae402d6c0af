import { CircleAlert } from 'lucide-react';
import { OPEN_SETTINGS_EVENT } from '../../../shell/bridge';
import { heldCount, heldNoticeText, usePendingWrites } from '../api/pendingWrites';

/**
 * Said wherever the person starts: some queued writes cannot land until they are settled,
 * which is done in Settings, beside the list of queued writes. Nothing while none is held.
 */
export function HeldWritesNotice(): JSX.Element | null {
  const pending = usePendingWrites();
  const count = heldCount(pending.data);
  if (count === 0) return null;
  return (
    <div
      role="status"
      data-testid="held-writes-notice"
      className="flex flex-wrap items-center justify-between gap-3 rounded-2xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-900"
    >
      <span className="flex items-center gap-2">
        <CircleAlert size={16} aria-hidden="true" />
        <span>{heldNoticeText(count)}</span>
      </span>
      <button type="button" className="app-button-secondary !h-8" onClick={() => window.dispatchEvent(new Event(OPEN_SETTINGS_EVENT))}>
        前往设置
      </button>
    </div>
  );
}
