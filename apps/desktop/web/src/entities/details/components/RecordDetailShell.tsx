import type { ReactNode } from 'react';
import { Toast } from '../../../shell/toast/Toast';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { DetailFrame, RowButton } from './detailParts';
import { DetailRecordDialogs, type ProjectHandlers } from './DetailRecordDialogs';
import type { DetailPanel } from './useDetailPanel';

export interface RecordDetailShellProps {
  panel: DetailPanel;
  open: boolean;
  embedded: boolean;
  title: ReactNode;
  description?: ReactNode;
  onClose: () => void;
  /** Shown while the record is read for the first time. */
  loadingText: string | null;
  /** Why the record could not be read, with a retry beside it. */
  error: string | null;
  onRetry: () => void;
  /** The dialogs of the record itself (its editor, its delete), drawn before the shared ones. */
  dialogs?: ReactNode;
  /** What the project drawer's buttons do; editing and deleting a project is not offered here. */
  projectHandlers: Omit<ProjectHandlers, 'onEdit' | 'onDelete'>;
  onOpenOrganization?: (id: number) => void;
  onOpenTag?: (id: number) => void;
  children: ReactNode;
}

/**
 * The frame a record's detail panel shares with the others: the loading line, the read failure
 * with its retry, the record's own content, and the person, project, interaction and reminder
 * dialogs it opens over itself.
 */
export function RecordDetailShell({
  panel,
  open,
  embedded,
  title,
  description,
  onClose,
  loadingText,
  error,
  onRetry,
  dialogs,
  projectHandlers,
  onOpenOrganization,
  onOpenTag,
  children,
}: RecordDetailShellProps): JSX.Element {
  const { records, refresh } = panel;
  return (
    <>
      <DetailFrame open={open} embedded={embedded} title={title} description={description} onClose={onClose}>
        {loadingText !== null && <p className="text-sm text-ink-500">{loadingText}</p>}
        {error !== null && (
          <div className="flex flex-wrap items-center gap-2">
            <FormMessage text={error} />
            <RowButton onClick={onRetry}>重试</RowButton>
          </div>
        )}
        {children}
      </DetailFrame>
      {dialogs}
      <DetailRecordDialogs
        person={records.person}
        onClosePerson={() => records.setPerson(null)}
        onOpenOrganization={onOpenOrganization}
        onOpenTag={onOpenTag}
        onRefreshPerson={async () => refresh()}
        project={records.project}
        onCloseProject={() => records.setProject(null)}
        onRefreshProject={async () => refresh()}
        projectHandlers={{
          onEdit: () => panel.showToast('相关事项编辑会在高级模式开放。', 'info'),
          onDelete: () => panel.showToast('相关事项管理会在高级模式开放。', 'info'),
          ...projectHandlers,
        }}
        interaction={panel.interaction}
        onCloseInteraction={() => panel.setInteraction(null)}
        reminder={panel.reminder}
        onCloseReminder={() => panel.setReminder(null)}
        onSaved={(message) => {
          panel.setInteraction(null);
          panel.setReminder(null);
          refresh(message);
        }}
        showToast={panel.showToast}
      />
      <Toast toast={panel.toast} onClose={panel.clearToast} />
    </>
  );
}
