import { LoaderCircle } from 'lucide-react';
import type { ReactNode } from 'react';
import { FormMessage } from '../../../shell/ui/FormMessage';

export function Spinner({ label }: { label: string }): JSX.Element {
  return (
    <div className="flex items-center justify-center gap-2 py-10 text-sm text-ink-500" role="status" aria-label={label}>
      <LoaderCircle size={18} className="animate-spin" aria-hidden="true" />
    </div>
  );
}

/** A screen's error line; an empty text shows none. */
export function ErrorBox({ text }: { text: string }): JSX.Element | null {
  return <FormMessage text={text} />;
}

export interface StatTileProps {
  label: string;
  value: ReactNode;
  hint?: string;
  danger?: boolean;
  onClick?: () => void;
}

export function StatTile({ label, value, hint, danger = false, onClick }: StatTileProps): JSX.Element {
  const body = (
    <>
      <span className="block text-xs font-medium text-ink-500">{label}</span>
      <span className={`mt-1 block text-2xl font-semibold ${danger ? 'text-rose-600' : 'text-ink-950'}`}>{value}</span>
      {hint !== undefined && <span className="mt-0.5 block text-xs text-ink-400">{hint}</span>}
    </>
  );
  if (onClick === undefined) return <div className="app-panel px-4 py-3">{body}</div>;
  return (
    <button type="button" className="app-panel px-4 py-3 text-left transition hover:border-moss-500" onClick={onClick}>
      {body}
    </button>
  );
}
