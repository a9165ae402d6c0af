import { useEffect } from 'react';

export interface UpdatePanelProps {
  onBusyChange?: (busy: boolean) => void;
}

/**
 * Place of the self-update steps in the About section. Until they exist nothing runs here, so
 * the panel reports itself idle and shows nothing.
 */
export function UpdatePanel({ onBusyChange }: UpdatePanelProps): null {
  useEffect(() => {
    onBusyChange?.(false);
    return () => onBusyChange?.(false);
  }, [onBusyChange]);
  return null;
}
