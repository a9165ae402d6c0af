export interface StepAction {
  label: string;
  run: () => void;
}

export interface StepErrorProps {
  message: string;
  /** What the person can do next, such as choosing another folder. */
  action?: StepAction | null;
  disabled?: boolean;
  className?: string;
}

/** A failed step's message in a red box, with the step that may come next. */
export function StepError({ message, action, disabled = false, className = '' }: StepErrorProps): JSX.Element {
  return (
    <div className={`rounded-xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-800 ${className}`}>
      <p role="alert">{message}</p>
      {action !== undefined && action !== null && (
        <button type="button" className="app-button-secondary mt-2 h-8 text-xs" disabled={disabled} onClick={action.run}>
          {action.label}
        </button>
      )}
    </div>
  );
}
