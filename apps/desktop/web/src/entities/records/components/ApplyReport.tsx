import { suggestedFieldLabel } from './archiveTexts';

/** What an apply wrote into the person and what it passed over (filled already, or not writable). */
export function ApplyReport({ applied, skipped }: { applied: readonly string[]; skipped: readonly string[] }): JSX.Element {
  // One element per label, so the page translator can put each into English.
  const labels = (keys: readonly string[]): JSX.Element[] =>
    keys.map((key, index) => (
      <span key={`${key}-${index}`}>
        {index > 0 && '、'}
        <span>{suggestedFieldLabel(key)}</span>
      </span>
    ));
  return (
    <div role="status" className="space-y-1 rounded-2xl border border-paper-200 bg-paper-50 px-4 py-3 text-sm text-ink-700" data-testid="apply-report">
      {applied.length > 0 ? (
        <p>
          <span>已应用：</span>
          <span>{labels(applied)}</span>
        </p>
      ) : (
        <p>没有可反写的新字段。</p>
      )}
      {skipped.length > 0 && (
        <p>
          <span>未应用（已有内容或无法写入）：</span>
          <span>{labels(skipped)}</span>
        </p>
      )}
    </div>
  );
}
