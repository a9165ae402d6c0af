import { useCallback, useState } from 'react';
import { DEFAULT_FAILURE_TEXT, errorText } from '../ui/errorText';

export type ToastTone = 'success' | 'error' | 'warning' | 'info';

export interface ToastMessage {
  message: string;
  tone: ToastTone;
}

export const TOAST_DURATION_MS = 3_600;

export interface ToastApi {
  toast: ToastMessage | null;
  clearToast: () => void;
  showToast: (message: string, tone?: ToastTone) => void;
  showError: (failure: unknown, fallback?: string) => void;
}

/**
 * One notice at a time: a new one replaces the current one. Each notice removes, when its time
 * is up, whatever notice then shows the same text.
 */
export function useToast(): ToastApi {
  const [toast, setToast] = useState<ToastMessage | null>(null);
  const clearToast = useCallback(() => setToast(null), []);
  const showToast = useCallback((message: string, tone: ToastTone = 'success') => {
    setToast({ message, tone });
    window.setTimeout(() => {
      setToast((current) => (current !== null && current.message === message ? null : current));
    }, TOAST_DURATION_MS);
  }, []);
  const showError = useCallback(
    (failure: unknown, fallback: string = DEFAULT_FAILURE_TEXT) => showToast(errorText(failure, fallback), 'error'),
    [showToast],
  );
  return { toast, clearToast, showToast, showError };
}
