import { useEffect, useState } from 'react';
import type { ToastApi } from '../../../shell/toast/useToast';
import { usePersonProfile } from '../../../entities/records';

export type PersonProfileRead = ReturnType<typeof usePersonProfile>;

export interface PersonDrawer {
  open: boolean;
  read: PersonProfileRead;
  /** Opens a person's profile once it is read; a record without a person says so. */
  openPerson: (id: number | null) => void;
  close: () => void;
}

/**
 * The drawer that shows a person's profile. It opens once the profile is read; a profile that
 * cannot be read closes nothing that is open, and opening one that fails says so.
 */
export function usePersonDrawer(showToast: ToastApi['showToast']): PersonDrawer {
  const [personId, setPersonId] = useState<number | null>(null);
  const [open, setOpen] = useState(false);
  const read = usePersonProfile(personId);
  const profile = read.data ?? null;

  useEffect(() => {
    if (read.isError && !open && personId !== null) {
      showToast('人物档案加载失败。', 'error');
      setPersonId(null);
    }
  }, [read.isError, open, personId, showToast]);
  useEffect(() => {
    if (personId !== null && read.data !== undefined && read.data.person.id === personId) setOpen(true);
  }, [personId, read.data]);

  const openPerson = (id: number | null): void => {
    if (id === null) {
      showToast('该记录没有关联人物。', 'warning');
      return;
    }
    if (id === personId && profile !== null) setOpen(true);
    else setPersonId(id);
  };

  const close = (): void => {
    setOpen(false);
    setPersonId(null);
  };

  return { open, read, openPerson, close };
}
