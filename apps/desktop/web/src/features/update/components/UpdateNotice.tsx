import type { LucideIcon } from 'lucide-react';

export interface UpdateNoticeProps {
  /** "neutral" for a state that is no fault of the person's, such as a service not offered. */
  tone: 'success' | 'error' | 'neutral';
  icon: LucideIcon;
  text: string;
}

const TONE_CLASSES: Record<UpdateNoticeProps['tone'], string> = {
  success: 'notice-success',
  error: 'border-red-200 bg-red-50 text-red-700',
  neutral: 'notice-neutral',
};

/** One line in a rounded, bordered box: green for success, red for an error, grey for news. */
export function UpdateNotice({ tone, icon: Icon, text }: UpdateNoticeProps): JSX.Element {
  const colours = TONE_CLASSES[tone];
  return (
    <div role={tone === 'error' ? 'alert' : 'status'} className={`mt-3 flex items-center gap-2 rounded-xl border px-3 py-2 text-sm ${colours}`}>
      <Icon size={16} aria-hidden="true" className="shrink-0" />
      <span>{text}</span>
    </div>
  );
}
