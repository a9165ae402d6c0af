import { useEffect, useRef, useState, type ReactNode } from 'react';
import { X } from 'lucide-react';
import { focusableWithin } from './focusable';
import { openingControl, returnFocus } from './focusReturn';
import { useModalLayer } from './useModalLayer';
import { usePresence, type PresencePhase } from './usePresence';

export type SideDrawerPhase = PresencePhase;

export interface SideDrawerProps {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  onClose: () => void;
  children?: ReactNode;
  widthClassName?: string;
  onAfterEnter?: () => void;
}

export const SIDE_DRAWER_EXIT_MS = 250;

let drawerCount = 0;

export function SideDrawer({
  open,
  title,
  description,
  onClose,
  children,
  widthClassName = 'max-w-[600px]',
  onAfterEnter,
}: SideDrawerProps): JSX.Element | null {
  const returnTo = useRef<HTMLElement | null>(null);
  const phase = usePresence(open, {
    exitMs: SIDE_DRAWER_EXIT_MS,
    onOpening: () => {
      returnTo.current = openingControl();
    },
    onHidden: () => returnFocus(returnTo.current),
  });
  const [drawerId] = useState(() => {
    drawerCount += 1;
    return `side-drawer-${drawerCount}`;
  });
  const panelRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const afterEnterRef = useRef(onAfterEnter);
  afterEnterRef.current = onAfterEnter;
  const entered = useRef(false);

  // Every opening, a closing taken back too, enters anew: the focus and onAfterEnter follow it.
  useEffect(() => {
    if (phase === 'entering') entered.current = false;
    if (phase !== 'visible' || entered.current) return;
    entered.current = true;
    const panel = panelRef.current;
    if (panel !== null) focusableWithin(panel)[0]?.focus();
    afterEnterRef.current?.();
  }, [phase]);

  const shown = phase !== 'hidden';
  const layer = useModalLayer(drawerId, open, shown, panelRef, () => onCloseRef.current());

  if (!shown) return null;
  // Keyframe animations, not transitions: a transition started under an open dialog can stay
  // at its first frame in the web view, leaving the panel out of sight while it holds the focus.
  const leaving = phase === 'exiting';
  return (
    <div className="fixed inset-0 z-40" style={{ zIndex: layer }} data-phase={phase} role="dialog" aria-modal="true" aria-labelledby={`${drawerId}-title`}>
      <button
        type="button"
        tabIndex={-1}
        aria-label="关闭抽屉背景"
        className={`absolute inset-0 h-full w-full cursor-default bg-ink-950/40 ${leaving ? 'animate-fade-out opacity-0' : 'animate-fade-in'}`}
        onClick={() => onCloseRef.current()}
      />
      <div
        ref={panelRef}
        className={`absolute inset-y-0 right-0 flex w-full ${widthClassName} flex-col bg-paper-50 shadow-floating dark:bg-[#101419] ${
          leaving ? 'animate-slide-out-right opacity-0' : 'animate-slide-in-right'
        }`}
      >
        <div className="flex shrink-0 items-start justify-between gap-4 border-b border-paper-200 px-5 py-4 dark:border-[#1A2027]">
          <div className="min-w-0">
            <h2 id={`${drawerId}-title`} className="text-base font-semibold text-ink-950 dark:text-[#F3F6F8]">
              {title}
            </h2>
            {description !== undefined && <p className="mt-1 text-sm text-ink-500">{description}</p>}
          </div>
          <button type="button" aria-label="关闭" className="app-button-ghost h-9 w-9 shrink-0 !p-0" onClick={() => onCloseRef.current()}>
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto p-5">{children}</div>
      </div>
    </div>
  );
}
