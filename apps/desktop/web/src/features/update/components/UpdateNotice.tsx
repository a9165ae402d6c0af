import type { LucideIcon } from 'lucide-react';

export interface UpdateNoticeProps {
  tone: 'success' | 'error';
  icon: LucideIcon;
  text: string;
}

/** One line in a rounded, bordered box: green for success, red for an error. */
export function UpdateNotice({ tone, icon: Icon, text }: UpdateNoticeProps): JSX.Element {
  const colours =
    tone === 'success' ? 'border-moss-100 bg-moss-50 text-moss-700' : 'border-red-200 bg-red-50 text-red-700';
  return (
    <div role={tone === 'error' ? 'alert' : 'status'} className={`mt-3 flex items-center gap-2 rounded-xl border px-3 py-2 text-sm ${colours}`}>
      <Icon size={16} aria-hidden="true" className="shrink-0" />
      <span>{text}</span>
    </div>
  );
}
