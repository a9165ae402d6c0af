import { useState } from 'react';
import { Modal } from '../../../shell/ui/Modal';
import { showBidiControls } from '../../../shell/ui/bidi';
import { deletePerson } from '../../../entities/person';
import { errorText } from '../hooks/errorText';

export interface DeletePersonDialogProps {
  person: { id: number; name: string } | null;
  onClose: () => void;
  onDeleted: (id: number) => void;
}

export function DeletePersonDialog({ person, onClose, onDeleted }: DeletePersonDialogProps): JSX.Element {
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const close = (): void => {
    if (running) return;
    setError(null);
    onClose();
  };
  const confirm = async (): Promise<void> => {
    if (person === null) return;
    setRunning(true);
    setError(null);
    try {
      await deletePerson(person.id);
      onDeleted(person.id);
    } catch (failure: unknown) {
      setError(errorText(failure));
    } finally {
      setRunning(false);
    }
  };
  return (
    <Modal
      open={person !== null}
      title="删除人物"
      description="此操作无法撤销。"
      onClose={close}
      maxWidthClassName="max-w-md"
      footer={
        <div className="flex justify-end gap-2">
          <button type="button" className="app-button-secondary h-9 px-4 text-sm" disabled={running} onClick={close}>
            取消
          </button>
          <button
            type="button"
            className="h-9 rounded-xl bg-rose-600 px-4 text-sm font-medium text-white hover:bg-rose-700 disabled:opacity-60"
            disabled={running}
            onClick={() => void confirm()}
          >
            {running ? '正在删除' : '确认删除'}
          </button>
        </div>
      }
    >
      <div className="flex flex-col gap-3">
        <p className="text-sm text-ink-800">{`确定删除人物“${showBidiControls(person?.name ?? '')}”吗？`}</p>
        {error !== null && (
          <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
            {error}
          </p>
        )}
      </div>
    </Modal>
  );
}
