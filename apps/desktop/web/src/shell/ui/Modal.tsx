import { useEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { X } from 'lucide-react';
import { focusableWithin } from './focusable';
import { followAlerts } from './followAlerts';
import { openingControl, returnFocus } from './focusReturn';
import { useModalLayer } from './useModalLayer';
import { usePresence, type PresencePhase } from './usePresence';

export type ModalPhase = PresencePhase;

export interface ModalProps {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  onClose: () => void;
  children?: ReactNode;
  footer?: ReactNode;
  maxWidthClassName?: string;
  zIndexClassName?: string;
  /**
   * Where the focus goes on closing when what opened the dialog is gone: a dialog that the
   * address opened after the page it was asked from went away.
   */
  returnFocusTo?: RefObject<HTMLElement>;
}

const EXIT_MS = 200;

/** A field a person fills in: the first one of a dialog takes the focus when it opens. */
const FIELD =
  'input:not([type="hidden"]):not([disabled]):not([readonly]), select:not([disabled]), textarea:not([disabled]):not([readonly])';

/** Where the focus goes when the dialog opens: its first field, else its first control. */
function initialTarget(panel: HTMLElement, body: HTMLElement | null): HTMLElement | undefined {
  const field = body?.querySelector<HTMLElement>(FIELD) ?? null;
  return field ?? focusableWithin(panel)[0];
}

function newDialogId(): string {
  let suffix = '';
  while (suffix.length < 7) suffix += Math.random().toString(36).slice(2);
  return `modal-${suffix.slice(0, 7)}`;
}

export function Modal({
  open,
  title,
  description,
  onClose,
  children,
  footer,
  maxWidthClassName = 'max-w-3xl',
  zIndexClassName = 'z-50',
  returnFocusTo,
}: ModalProps): JSX.Element | null {
  const returnFocusRef = useRef<HTMLElement | null>(null);
  const giveFocusBack = (): void => returnFocus(returnFocusRef.current, returnFocusTo?.current ?? null);
  // The latest render's, for a dialog taken away while open.
  const giveFocusBackRef = useRef(giveFocusBack);
  giveFocusBackRef.current = giveFocusBack;
  const phase = usePresence(open, {
    exitMs: EXIT_MS,
    onOpening: () => {
      returnFocusRef.current = openingControl();
    },
    onHidden: giveFocusBack,
  });
  const [dialogId] = useState(newDialogId);
  const panelRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const shown = phase !== 'hidden';
  // Escape and Tab belong to the topmost open dialog only.
  const layer = useModalLayer(dialogId, open, shown, panelRef, () => onCloseRef.current());

  useEffect(() => {
    if (phase === 'entering' || phase === 'visible') {
      const panel = panelRef.current;
      if (panel === null) return;
      // Once the person has moved inside the dialog, the focus stays where they put it.
      if (phase === 'visible' && panel.contains(document.activeElement)) return;
      initialTarget(panel, bodyRef.current)?.focus();
    }
  }, [phase]);

  // An error that appears below the fold of a long form is brought into view.
  useEffect(() => {
    const panel = panelRef.current;
    if (!shown || panel === null) return undefined;
    return followAlerts(panel);
  }, [shown]);

  // A dialog taken away while open (its screen re-rendered without it) still gives the focus
  // back to the control that opened it, instead of dropping it on the page.
  const phaseRef = useRef(phase);
  phaseRef.current = phase;
  useEffect(
    () => () => {
      if (phaseRef.current !== 'hidden') giveFocusBackRef.current();
    },
    [],
  );

  if (!shown) return null;
  const exiting = phase === 'exiting';
  const titleId = `${dialogId}-title`;
  const descriptionId = `${dialogId}-desc`;
  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-labelledby={titleId}
      aria-describedby={description !== undefined ? descriptionId : undefined}
      className={`fixed inset-0 flex items-center justify-center px-4 py-6 transition-colors ${zIndexClassName} ${
        exiting ? 'animate-fade-out' : 'animate-fade-in'
      }`}
      style={{ backgroundColor: exiting ? 'rgba(17,24,39,0)' : 'rgba(17,24,39,0.45)', zIndex: layer }}
      data-phase={phase}
    >
      <button
        type="button"
        tabIndex={-1}
        aria-label="关闭背景"
        className="absolute inset-0 h-full w-full cursor-default backdrop-blur-sm"
        onClick={() => onCloseRef.current()}
      />
      <div
        ref={panelRef}
        className={`app-modal relative flex max-h-[88vh] w-full flex-col overflow-hidden rounded-[20px] border shadow-floating ${maxWidthClassName} ${
          exiting ? 'animate-fade-out' : 'animate-scale-in'
        }`}
      >
        <div className="app-modal-header flex shrink-0 items-start justify-between gap-4 border-b border-paper-200 bg-white/70 px-5 py-4 dark:border-[#1A2027] dark:bg-[#101419]">
          <div className="min-w-0">
            <h2 id={titleId} className="app-modal-title text-base font-semibold dark:text-[#F3F6F8]">
              {title}
            </h2>
            {description !== undefined && (
              <p id={descriptionId} className="app-modal-description mt-1 text-sm text-ink-500 dark:text-[#A7B0BA]">
                {description}
              </p>
            )}
          </div>
          <button
            type="button"
            aria-label="关闭"
            className="app-button-ghost h-9 w-9 shrink-0 !p-0"
            onClick={() => onCloseRef.current()}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <div ref={bodyRef} className="min-h-0 flex-1 overflow-y-auto p-5 dark:text-[#F3F6F8]">
          {children}
        </div>
        {footer !== undefined && <div className="app-modal-footer shrink-0 border-t border-paper-200 bg-white/75 px-5 py-4 dark:border-[#1A2027] dark:bg-[#0B0F13]/80">{footer}</div>}
      </div>
    </div>
  );
}
