import { useCallback, useEffect, useRef, useState } from 'react';
import { usePersonProfile } from '../../../entities/person';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { errorText } from '../../../shell/ui/errorText';
import { tidyRecordAddress } from '../../../shell/navigation/openAddress';

/**
 * The person whose detail is open. A detail that cannot be read is not opened; its failure goes
 * to `onFailure`, each time.
 */
export function usePersonDetail(onFailure: (message: string) => void) {
  const [detailId, setDetailId] = useState<number | null>(null);
  const [open, setOpen] = useState(false);
  const setSelectedPerson = useNavigationStore((state) => state.setSelectedPerson);
  const setSelectedProfile = useNavigationStore((state) => state.setSelectedProfile);
  const read = usePersonProfile(detailId);
  const detail = read.data ?? null;
  const onFailureRef = useRef(onFailure);
  onFailureRef.current = onFailure;

  useEffect(() => {
    if (detail === null) return;
    setSelectedProfile(detail);
    setSelectedPerson(detail.person);
  }, [detail, setSelectedPerson, setSelectedProfile]);
  useEffect(() => {
    if (read.isError && read.data === undefined) {
      onFailureRef.current(errorText(read.error));
      setOpen(false);
    }
  }, [read.isError, read.data, read.error, read.errorUpdatedAt]);
  const again = useRef({ id: detailId, refetch: read.refetch, failed: read.isError });
  again.current = { id: detailId, refetch: read.refetch, failed: read.isError };

  const openDetail = useCallback((id: number): void => {
    // The same person asked for again after a failed read is read again.
    const { id: shown, refetch, failed } = again.current;
    if (shown === id && failed) void refetch();
    setDetailId(id);
    setOpen(true);
  }, []);

  const closeDetail = (): void => {
    setOpen(false);
    tidyRecordAddress('/persons', 'person');
  };

  return { detail, open, openDetail, closeDetail, hide: () => setOpen(false) };
}
