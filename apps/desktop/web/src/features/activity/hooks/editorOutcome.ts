import type { ToastTone } from '../../../shell/toast/useToast';

export interface EditorOutcome {
  onClose: () => void;
  onSuccess: (saved: unknown, message: string) => void;
  onError: (message: string) => void;
}

/** How a page hears from an editor it opened: a save closes it and says so, a failure is told as an error. */
export function editorOutcome(close: () => void, showToast: (message: string, tone?: ToastTone) => void): EditorOutcome {
  return {
    onClose: close,
    onSuccess: (_saved, message) => {
      close();
      showToast(message);
    },
    onError: (message) => showToast(message, 'error'),
  };
}
