import { useCallback, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { CommandError, type PendingOperationView } from '../../../shell/bridge';
import { translateText } from '../../../shell/i18n/language';
import { PENDING_OPERATIONS_QUERY_KEY } from '../../../shell/navigation/queryKeys';
import { errorText } from '../../../shell/ui/errorText';
import { discardPendingOperation, discardQuestion, usePendingWrites } from '../../../entities/workspace';

export interface PendingWritesList {
  writes: PendingOperationView[];
  busy: boolean;
  message: string | null;
  error: string | null;
  discard: (view: PendingOperationView) => Promise<void>;
}

const NO_LONGER_WAITING = '这项写入已不在等待中。';

/** The queued writes Settings lists, and the one way out of a held one: giving it up. */
export function usePendingWritesList(): PendingWritesList {
  const pending = usePendingWrites();
  const client = useQueryClient();
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const discard = useCallback(
    async (view: PendingOperationView) => {
      // Asked every time: what is given up is gone for good.
      if (!window.confirm(translateText(discardQuestion(view)))) return;
      setBusy(true);
      setMessage(null);
      setError(null);
      try {
        await discardPendingOperation(view.operation_id);
        setMessage('已丢弃这项写入。');
      } catch (failure: unknown) {
        // Gone already: a second click, or a replay landed it after the list was read. The
        // list read again shows it gone; nothing failed.
        if (failure instanceof CommandError && failure.code === 'not_found') setMessage(NO_LONGER_WAITING);
        else setError(errorText(failure));
      } finally {
        setBusy(false);
        void client.invalidateQueries({ queryKey: [PENDING_OPERATIONS_QUERY_KEY] });
      }
    },
    [client],
  );

  return { writes: pending.data ?? [], busy, message, error, discard };
}
