// Stand-ins for the person and organization pieces that the people screens provide; each
// is replaced by the people feature's own once it is public.
import { useEffect, useState, type ReactNode } from 'react';
import { UserRound, X } from 'lucide-react';
import { callCommand } from '../../../shell/bridge';
import { Modal } from '../../../shell/ui/Modal';
import type { Page } from '../api/nativeShapes';

export interface PersonAvatarProps {
  name: string;
  avatar?: string | null;
  size?: 'sm' | 'md' | 'lg';
}

const AVATAR_SIZES = { sm: 'h-9 w-9', md: 'h-12 w-12', lg: 'h-16 w-16' } as const;

export function PersonAvatar({ name, size = 'md' }: PersonAvatarProps): JSX.Element {
  const first = name.trim().charAt(0);
  return (
    <span
      className={`${AVATAR_SIZES[size]} inline-flex shrink-0 items-center justify-center rounded-full bg-paper-150 text-sm font-semibold text-ink-700`}
    >
      {first === '' ? <UserRound size={16} aria-hidden="true" /> : first}
    </span>
  );
}

export interface SideDrawerProps {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  onClose: () => void;
  children?: ReactNode;
  widthClassName?: string;
}

export function SideDrawer({ open, title, description, onClose, children, widthClassName = 'max-w-[600px]' }: SideDrawerProps): JSX.Element | null {
  useEffect(() => {
    if (!open) return undefined;
    const onKey = (event: KeyboardEvent): void => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open, onClose]);
  if (!open) return null;
  return (
    <div className="fixed inset-0 z-40 flex justify-end">
      <button type="button" tabIndex={-1} aria-label="关闭抽屉背景" className="absolute inset-0 bg-ink-950/40" onClick={onClose} />
      <aside role="dialog" aria-modal="true" className={`relative flex h-full w-full flex-col bg-paper-50 shadow-floating ${widthClassName}`}>
        <header className="flex items-start justify-between gap-4 border-b border-paper-200 px-5 py-4">
          <div className="min-w-0">
            <h2 className="truncate text-lg font-semibold text-ink-950">{title}</h2>
            {description !== undefined && <p className="mt-1 text-sm text-ink-500">{description}</p>}
          </div>
          <button type="button" aria-label="关闭" className="app-button-ghost h-9 w-9 !p-0" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="min-h-0 flex-1 overflow-y-auto p-5">{children}</div>
      </aside>
    </div>
  );
}

interface PickerRow {
  id: number;
  name: string;
}

interface RecordPickerProps {
  label: string;
  selectedIds: number[];
  onChange: (ids: number[]) => void;
  multiple?: boolean;
  command: 'list_persons' | 'list_organizations';
  placeholder: string;
}

function RecordPicker({ label, selectedIds, onChange, multiple = false, command, placeholder }: RecordPickerProps): JSX.Element {
  const [text, setText] = useState('');
  const [rows, setRows] = useState<PickerRow[]>([]);
  useEffect(() => {
    let current = true;
    const timer = window.setTimeout(() => {
      const path = command === 'list_persons' ? '/api/persons' : '/api/organizations';
      (callCommand(command, path, undefined, { query: { q: text, limit: 200 } }) as Promise<Page<PickerRow>>)
        .then((page) => {
          if (current) setRows(page.items);
        })
        .catch(() => {
          if (current) setRows([]);
        });
    }, 180);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [text, command]);
  const toggle = (id: number): void => {
    if (!multiple) onChange([id]);
    else onChange(selectedIds.includes(id) ? selectedIds.filter((kept) => kept !== id) : [...selectedIds, id]);
  };
  return (
    <div className="space-y-1.5">
      <span className="block text-sm font-medium text-ink-700">{label}</span>
      <input className="app-input w-full" value={text} placeholder={placeholder} onChange={(event) => setText(event.target.value)} />
      <div className="max-h-40 overflow-y-auto rounded-xl border border-paper-200">
        {rows.map((row) => (
          <button
            key={row.id}
            type="button"
            className={`flex w-full justify-between px-3 py-2 text-left text-sm ${selectedIds.includes(row.id) ? 'bg-paper-150' : ''}`}
            onClick={() => toggle(row.id)}
          >
            <span>{row.name}</span>
            {selectedIds.includes(row.id) && <span className="text-xs text-ink-500">已选</span>}
          </button>
        ))}
      </div>
    </div>
  );
}

export interface PickerProps {
  label: string;
  selectedIds: number[];
  onChange: (ids: number[]) => void;
  multiple?: boolean;
}

export function PersonPicker(props: PickerProps): JSX.Element {
  return <RecordPicker {...props} command="list_persons" placeholder="搜索人物姓名、职位或组织" />;
}

export function OrganizationPicker(props: PickerProps): JSX.Element {
  return <RecordPicker {...props} command="list_organizations" placeholder="搜索组织名称、类型或地区" />;
}

export interface PersonProfileLike {
  person: { id: number; name: string };
}

export interface PersonDetailDialogProps {
  profile: PersonProfileLike | null;
  open: boolean;
  onClose: () => void;
  onEdit: () => void;
  onRefresh: () => void | Promise<void>;
}

export function PersonDetailDialog({ profile, open, onClose }: PersonDetailDialogProps): JSX.Element {
  return <Modal open={open} title={profile?.person.name ?? '人物详情'} onClose={onClose} maxWidthClassName="max-w-[920px]" />;
}

export function getPersonProfile(id: number): Promise<PersonProfileLike> {
  return callCommand('get_person_profile', `/api/persons/${id}/profile`, undefined, { id }) as Promise<PersonProfileLike>;
}

export interface RecordDetailProps {
  id: number | null;
  onClose: () => void;
  onRefresh?: () => void | Promise<void>;
}

export function OrganizationDetail({ id, onClose }: RecordDetailProps): JSX.Element {
  return <Modal open={id !== null} title="组织详情" onClose={onClose} />;
}

export function TagDetail({ id, onClose }: RecordDetailProps): JSX.Element {
  return <Modal open={id !== null} title="标签详情" onClose={onClose} />;
}
