import type { ReactNode } from 'react';
import { SideDrawer } from '../../../shell/ui/SideDrawer';

export interface DetailFrameProps {
  open: boolean;
  embedded: boolean;
  title: ReactNode;
  description?: ReactNode;
  onClose: () => void;
  children: ReactNode;
}

/** A detail panel either inline in its host (with a "收起" button) or in the side drawer. */
export function DetailFrame({ open, embedded, title, description, onClose, children }: DetailFrameProps): JSX.Element | null {
  if (embedded) {
    if (!open) return null;
    return (
      <section className="flex flex-col gap-4 rounded-2xl border border-paper-200 bg-white/80 p-4">
        <header className="flex items-start justify-between gap-3">
          <div className="min-w-0">
            <h3 className="truncate text-base font-semibold text-ink-950">{title}</h3>
            {description !== undefined && <p className="mt-0.5 text-sm text-ink-500">{description}</p>}
          </div>
          <button type="button" className="app-button-ghost shrink-0" onClick={onClose}>
            收起
          </button>
        </header>
        {children}
      </section>
    );
  }
  return (
    <SideDrawer open={open} title={title} description={description} onClose={onClose} widthClassName="max-w-[760px]">
      <div className="flex flex-col gap-4">{children}</div>
    </SideDrawer>
  );
}

export function NumberTile({ label, value }: { label: string; value: number | null | undefined }): JSX.Element {
  return (
    <div className="rounded-xl border border-paper-200 bg-paper-50 px-3 py-2">
      <p className="text-xs text-ink-500">{label}</p>
      <p className="text-lg font-semibold text-ink-950">{value ?? 0}</p>
    </div>
  );
}

export function DetailSection({ title, children }: { title: string; children: ReactNode }): JSX.Element {
  return (
    <section className="flex flex-col gap-2">
      <h4 className="text-sm font-semibold text-ink-800">{title}</h4>
      {children}
    </section>
  );
}

export function EmptyLine({ text }: { text: string }): JSX.Element {
  return <p className="rounded-xl border border-dashed border-paper-200 px-3 py-3 text-sm text-ink-500">{text}</p>;
}

export function Chip({ children }: { children: ReactNode }): JSX.Element {
  return <span className="inline-flex items-center rounded-full bg-paper-150 px-2.5 py-0.5 text-xs text-ink-700">{children}</span>;
}

export function RowButton({ children, onClick, danger = false }: { children: ReactNode; onClick: () => void; danger?: boolean }): JSX.Element {
  return (
    <button
      type="button"
      className={`rounded-lg border px-2.5 py-1 text-xs transition-colors ${
        danger ? 'border-rose-200 text-rose-700 hover:bg-rose-50' : 'border-paper-200 text-ink-700 hover:bg-paper-100'
      }`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

const PROJECT_STATUS_TEXT: Readonly<Record<string, string>> = {
  lead: '线索',
  active: '推进中',
  paused: '暂停',
  won: '已赢单',
  lost: '已失去',
  archived: '归档',
};

/** A project status as its label; a status outside the list as its stored text. */
export function projectStatusText(status: string | null | undefined): string {
  if (status === null || status === undefined) return '';
  return PROJECT_STATUS_TEXT[status] ?? status;
}
