import { CHANGED_ELSEWHERE, LOAD_NEW_VALUES } from './editedFields';

/** Shown in an edit form whose record changed elsewhere while the person had edits. */
export function ChangedElsewhereNotice({ onTakeNewValues }: { onTakeNewValues: () => void }): JSX.Element {
  return (
    <div role="status" className="changed-elsewhere-notice">
      <span>{CHANGED_ELSEWHERE}</span>
      <button type="button" className="btn-link" onClick={onTakeNewValues}>
        {LOAD_NEW_VALUES}
      </button>
    </div>
  );
}
