import { CircleCheck, CircleX, Info, TriangleAlert, X, type LucideIcon } from 'lucide-react';
import type { ToastMessage, ToastTone } from './useToast';

export const TOAST_TONES: Readonly<Record<ToastTone, { className: string; icon: LucideIcon }>> = {
  success: { className: 'border-emerald-200 bg-emerald-50 text-emerald-800', icon: CircleCheck },
  error: { className: 'border-rose-200 bg-rose-50 text-rose-800', icon: CircleX },
  warning: { className: 'border-amber-200 bg-amber-50 text-amber-800', icon: TriangleAlert },
  info: { className: 'border-blue-200 bg-blue-50 text-blue-800', icon: Info },
};

export interface ToastProps {
  toast: ToastMessage | null;
  onClose: () => void;
}

export function Toast({ toast, onClose }: ToastProps): JSX.Element | null {
  if (toast === null) return null;
  const tone = TOAST_TONES[toast.tone];
  const Icon = tone.icon;
  return (
    <div
      role="status"
      data-tone={toast.tone}
      className={`fixed right-6 top-6 z-[70] flex max-w-md items-start gap-2.5 rounded-2xl border px-4 py-3 text-sm shadow-floating animate-slide-in-right ${tone.className}`}
    >
      <Icon size={16} className="mt-0.5 shrink-0" aria-hidden="true" />
      <span className="min-w-0 flex-1 leading-5">{toast.message}</span>
      <button
        type="button"
        aria-label="关闭提示"
        className="shrink-0 opacity-70 transition-opacity hover:opacity-100"
        onClick={onClose}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
