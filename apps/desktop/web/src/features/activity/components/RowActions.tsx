import type { ReactNode } from 'react';

export interface RowAction {
  label: string;
  run: () => void;
}

export interface RowActionsProps {
  actions: readonly RowAction[];
  className: string;
  /** The look of every labelled button of the row. */
  buttonClassName: string;
  /** What follows the labelled buttons, such as icon buttons. */
  children?: ReactNode;
}

/** The buttons of a record in a list: one a labelled action, in the order given. */
export function RowActions({ actions, className, buttonClassName, children }: RowActionsProps): JSX.Element {
  return (
    <div className={className}>
      {actions.map((action) => (
        <button key={action.label} type="button" className={buttonClassName} onClick={action.run}>
          {action.label}
        </button>
      ))}
      {children}
    </div>
  );
}
