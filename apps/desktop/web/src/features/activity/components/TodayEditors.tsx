import { InteractionEditor, ReminderEditor, type InteractionView } from '../../../entities/records';

export type TodayEditor =
  | { kind: 'interaction'; personIds: number[]; date: Date | null; interaction: InteractionView | null }
  | { kind: 'reminder' }
  | { kind: 'follow-up'; interaction: InteractionView };

export interface TodayEditorsProps {
  editor: TodayEditor | null;
  /** The overview's interactions, so that an open one shows its latest state. */
  recentInteractions: readonly InteractionView[];
  onClose: () => void;
  onDone: (message: string) => void;
  onError: (message: string) => void;
}

/** The interaction and the reminder editors the day opens: to record, to view, to follow up. */
export function TodayEditors({ editor, recentInteractions, onClose, onDone, onError }: TodayEditorsProps): JSX.Element {
  const shown = editor?.kind === 'interaction' ? editor : null;
  const followed = editor?.kind === 'follow-up' ? editor.interaction : null;
  return (
    <>
      <InteractionEditor
        open={shown !== null}
        interaction={shown?.interaction != null ? (recentInteractions.find((item) => item.id === shown.interaction?.id) ?? shown.interaction) : null}
        initialPersonIds={shown?.personIds}
        initialDate={shown?.date ?? null}
        onClose={onClose}
        onSuccess={(_saved, message) => onDone(message)}
        onError={onError}
      />
      <ReminderEditor
        open={editor?.kind === 'reminder' || followed !== null}
        initialInteractionId={followed?.id ?? null}
        initialPersonId={followed?.persons[0]?.id ?? null}
        initialOrganizationId={followed?.organizations[0]?.id ?? null}
        titleHint={followed !== null ? `联系：${followed.title}` : undefined}
        onClose={onClose}
        onSuccess={(_saved, message) => onDone(message)}
        onError={onError}
      />
    </>
  );
}
