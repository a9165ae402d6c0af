export interface ReadFailureNoticeProps {
  /** Why the read failed, as a sentence. */
  text: string;
  /** A read again is running: "重试" waits for it. */
  retrying: boolean;
  onRetry: () => void;
}

/** A read that failed, in the error line's look, with "重试" beside it. */
export function ReadFailureNotice({ text, retrying, onRetry }: ReadFailureNoticeProps): JSX.Element {
  return (
    <div role="alert" className="flex flex-wrap items-center gap-3 rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
      <span>{text}</span>
      <button type="button" className="app-button-secondary h-8 px-3 text-sm" disabled={retrying} onClick={onRetry}>
        重试
      </button>
    </div>
  );
}
