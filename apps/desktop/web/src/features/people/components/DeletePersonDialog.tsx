import { useState } from 'react';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { errorText } from '../../../shell/ui/errorText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { deletePerson } from '../../../entities/person';

export interface DeletePersonDialogProps {
  person: { id: number; name: string } | null;
  onClose: () => void;
  onDeleted: (id: number) => void;
}

export function DeletePersonDialog({ person, onClose, onDeleted }: DeletePersonDialogProps): JSX.Element {
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const close = (): void => {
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
    <FormDialog
      open={person !== null}
      title="删除人物"
      description="此操作无法撤销。"
      onClose={close}
      onSubmit={() => void confirm()}
      submitLabel="确认删除"
      busyLabel="正在删除"
      busy={running}
      lockWhileBusy
      tone="danger"
      size="compact"
      maxWidthClassName="max-w-md"
      bodyClassName="flex flex-col gap-3"
    >
      <p className="text-sm text-ink-800">{`确定删除人物“${showBidiControls(person?.name ?? '')}”吗？`}</p>
      <FormMessage text={error} />
    </FormDialog>
  );
}
