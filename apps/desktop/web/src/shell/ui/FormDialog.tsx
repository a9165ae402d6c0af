import type { FormEvent, ReactNode, RefObject } from 'react';
import { mayCloseEditor } from '../forms/unsavedClose';
import { useUnsavedEditor } from '../forms/unsavedEditors';
import { FormMessage } from './FormMessage';
import { Modal } from './Modal';

export type FormDialogTone = 'primary' | 'danger';
export type FormDialogSize = 'regular' | 'compact';

const CANCEL_CLASS: Readonly<Record<FormDialogSize, string>> = {
  regular: 'app-button-secondary',
  compact: 'app-button-secondary h-9 px-4 text-sm',
};

const SUBMIT_CLASS: Readonly<Record<FormDialogTone, Readonly<Record<FormDialogSize, string>>>> = {
  primary: { regular: 'app-button-primary', compact: 'app-button-primary h-9 px-4 text-sm' },
  danger: {
    regular: 'app-button-primary !bg-rose-600',
    compact: 'h-9 rounded-xl bg-rose-600 px-4 text-sm font-medium text-white hover:bg-rose-700 disabled:opacity-60',
  },
};

export interface FormDialogProps {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  /** Escape, the backdrop, the close button and, unless `onCancel` says otherwise, "取消". */
  onClose: () => void;
  /** What "取消" does when it is not closing, such as going back a step. */
  onCancel?: () => void;
  onSubmit: () => void;
  submitLabel: ReactNode;
  /** What the submit button says while `busy`; its label when not given. */
  busyLabel?: ReactNode;
  /** A save or a delete is running: the submit button is disabled. */
  busy?: boolean;
  /** The submit button is disabled for a reason of the form's own (not loaded, nothing chosen). */
  submitDisabled?: boolean;
  /**
   * While busy the dialog cannot be put away: "取消" is disabled, and Escape, the backdrop and the
   * close button do nothing. For a step that must be seen to its end, such as a delete.
   */
  lockWhileBusy?: boolean;
  /**
   * The dialog holds typed text not saved yet: Escape, the backdrop, the close button and
   * "取消" ask before closing, and keep the dialog open when the person declines.
   */
  unsaved?: boolean;
  tone?: FormDialogTone;
  size?: FormDialogSize;
  /** The error line at the top of the body; nothing or an empty text shows none. */
  error?: string | null;
  /** A line of information under the error line, such as "nothing to save". */
  notice?: string | null;
  /** The body is a form: its own submit (Enter in its only field) runs `onSubmit`. */
  submitOnEnter?: boolean;
  bodyClassName?: string;
  /** The test id of the body. */
  testId?: string;
  /** The test id of the submit button. */
  submitTestId?: string;
  /** Shown at the start of the footer, before the buttons: the state of the form. */
  footerStart?: ReactNode;
  maxWidthClassName?: string;
  zIndexClassName?: string;
  /** Where the focus goes on closing when what opened the dialog is gone. */
  returnFocusTo?: RefObject<HTMLElement>;
  children?: ReactNode;
}

/**
 * A dialog that asks for something and sends it: its fields, an error line above them, and a
 * footer with "取消" and a submit button that is disabled while the sending runs.
 */
export function FormDialog({
  open,
  title,
  description,
  onClose,
  onCancel,
  onSubmit,
  submitLabel,
  busyLabel,
  busy = false,
  submitDisabled = false,
  lockWhileBusy = false,
  unsaved = false,
  tone = 'primary',
  size = 'regular',
  error,
  notice,
  submitOnEnter = false,
  bodyClassName = 'flex flex-col gap-4',
  testId,
  submitTestId,
  footerStart,
  maxWidthClassName,
  zIndexClassName,
  returnFocusTo,
  children,
}: FormDialogProps): JSX.Element {
  const locked = lockWhileBusy && busy;
  useUnsavedEditor(open && unsaved);
  const canSubmit = !busy && !submitDisabled;
  const close = (): void => {
    if (!locked && mayCloseEditor(unsaved)) onClose();
  };
  const buttons = (
    <div className={footerStart === undefined ? 'flex justify-end gap-2' : 'flex gap-2'}>
      <button type="button" className={CANCEL_CLASS[size]} disabled={locked} onClick={onCancel ?? close}>
        取消
      </button>
      <button type="button" className={SUBMIT_CLASS[tone][size]} disabled={!canSubmit} data-testid={submitTestId} onClick={onSubmit}>
        {busy && busyLabel !== undefined ? busyLabel : submitLabel}
      </button>
    </div>
  );
  const footer =
    footerStart === undefined ? (
      buttons
    ) : (
      <div className="flex items-center justify-between gap-3">
        {footerStart}
        {buttons}
      </div>
    );
  const body = (
    <>
      <FormMessage text={error} />
      <FormMessage text={notice} tone="info" />
      {children}
    </>
  );
  const submitted = (event: FormEvent<HTMLFormElement>): void => {
    event.preventDefault();
    // Enter while a save runs, or in a form that cannot be sent yet, sends nothing twice.
    if (canSubmit) onSubmit();
  };
  return (
    <Modal
      open={open}
      title={title}
      description={description}
      onClose={close}
      footer={footer}
      maxWidthClassName={maxWidthClassName}
      zIndexClassName={zIndexClassName}
      returnFocusTo={returnFocusTo}
    >
      {submitOnEnter ? (
        <form className={bodyClassName} data-testid={testId} onSubmit={submitted}>
          {body}
        </form>
      ) : (
        <div className={bodyClassName} data-testid={testId}>
          {body}
        </div>
      )}
    </Modal>
  );
}
