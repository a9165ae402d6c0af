import type { ReactNode } from 'react';
import { Modal } from '../../../shell/ui/Modal';

// Plain stand-ins for the shared person pieces until they arrive in this folder.

export function AvatarStandIn({ name }: { name: string; avatar?: string | null; size?: 'sm' | 'md' | 'lg' }): JSX.Element {
  return (
    <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-paper-150 text-sm font-semibold text-ink-700">
      {Array.from(name.trim())[0] ?? '?'}
    </span>
  );
}

export interface DrawerStandInProps {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  onClose: () => void;
  children?: ReactNode;
  widthClassName?: string;
}

export function DrawerStandIn({ open, title, description, onClose, children, widthClassName }: DrawerStandInProps): JSX.Element {
  return (
    <Modal open={open} title={title} description={description} onClose={onClose} maxWidthClassName={widthClassName}>
      {children}
    </Modal>
  );
}
