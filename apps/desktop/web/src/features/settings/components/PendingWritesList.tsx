import { useTranslation } from 'react-i18next';
import type { PendingOperationView, PendingWriteField } from '../../../shell/bridge';
import { shownDate } from '../../../shell/i18n/dateText';
import { languageCodeOf } from '../../../shell/i18n/language';
import { singleNounText } from '../../../shell/i18n/singleNouns';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { RecordTextList } from '../../../shell/ui/RecordTextList';
import {
  heldReason,
  pendingFieldLabel,
  pendingKindLabel,
  pendingOperationLabel,
  pendingRecordLabel,
  shownWrites,
  shownWrittenText,
  waitsBehindHeld,
} from '../../../entities/workspace';
import { usePendingWritesList } from '../hooks/usePendingWritesList';

/** What a field is written to: the records it names, by name; a time as the page shows it; a text as it is. */
function WrittenValue({ written }: { written: PendingWriteField }): JSX.Element {
  if (written.value === null) return <dd className="truncate text-ink-800">（移除）</dd>;
  if (written.names !== undefined) {
    return (
      <dd className="truncate text-ink-800">
        <RecordTextList texts={written.names} missing="未知记录" />
      </dd>
    );
  }
  const text = shownWrittenText(written.value);
  return (
    <dd className="truncate text-ink-800" title={text} translate="no">
      {text}
    </dd>
  );
}

interface ItemProps {
  view: PendingOperationView;
  behind: boolean;
  busy: boolean;
  onDiscard: (view: PendingOperationView) => void;
}

function PendingWriteItem({ view, behind, busy, onDiscard }: ItemProps): JSX.Element {
  const { i18n } = useTranslation();
  const reason = heldReason(view);
  const record = pendingRecordLabel(view);
  // The row is about one record: its kind reads in the singular, which the page's translator,
  // knowing only the list names, would not give it.
  const kind = singleNounText(pendingKindLabel(view), languageCodeOf(i18n.language));
  const writes = shownWrites(view);
  return (
    <li
      data-testid="pending-write"
      data-held={view.held ? 'true' : 'false'}
      className={`rounded-xl border px-3 py-2 text-sm ${view.held ? 'border-rose-200 bg-rose-50' : 'border-paper-200 bg-paper-50'}`}
    >
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <p className="flex flex-wrap items-center gap-x-2">
            <span className="font-medium text-ink-800" data-testid="pending-kind">
              {kind}
            </span>
            <span className="text-ink-500">{pendingOperationLabel(view)}</span>
            <span className="truncate text-ink-800" title={record} data-testid="pending-record" translate={view.name !== null ? 'no' : undefined}>
              {record}
            </span>
          </p>
          <LabelValue className="text-xs text-ink-500" label="保存于：" value={shownDate(view.created_at, 'fullDateTime', view.created_at)} />
        </div>
        {view.held && (
          <button type="button" className="app-button-secondary !h-8 shrink-0" disabled={busy} onClick={() => onDiscard(view)}>
            丢弃
          </button>
        )}
      </div>
      {reason !== null && <LabelValue className="mt-1 block text-xs text-rose-700" testId="held-reason" label="已搁置：" value={reason} />}
      {behind && <p className="mt-1 text-xs text-ink-500">排在被搁置的写入之后</p>}
      {writes.length > 0 && (
        <dl className="mt-1 grid grid-cols-[auto_1fr] gap-x-3 text-xs" data-testid="pending-writes-fields">
          {writes.map((written) => (
            <div key={written.field} className="contents">
              <dt className="text-ink-500">{pendingFieldLabel(view, written.field)}</dt>
              <WrittenValue written={written} />
            </div>
          ))}
        </dl>
      )}
    </li>
  );
}

/** Each queued write, what it would write, and for a held one why and the way to give it up. */
export function PendingWritesList(): JSX.Element | null {
  const { writes, busy, message, error, discard } = usePendingWritesList();
  if (writes.length === 0 && message === null && error === null) return null;
  return (
    <section aria-label="待写入" className="mt-3" data-testid="pending-writes">
      <h4 className="text-xs font-semibold text-ink-600">待写入</h4>
      <ul className="mt-2 flex max-h-72 flex-col gap-2 overflow-y-auto">
        {writes.map((view) => (
          <PendingWriteItem
            key={view.operation_id}
            view={view}
            behind={waitsBehindHeld(view, writes)}
            busy={busy}
            onDiscard={(chosen) => void discard(chosen)}
          />
        ))}
      </ul>
      {message !== null && (
        <p role="status" className="notice-success mt-2 rounded-xl border px-3 py-2 text-sm">
          {message}
        </p>
      )}
      {error !== null && (
        <div className="mt-2">
          <FormMessage text={error} />
        </div>
      )}
    </section>
  );
}
