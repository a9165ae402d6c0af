import { ArrowLeft } from 'lucide-react';

export interface SetupStepHeaderProps {
  title: string;
  backLabel: string;
  onBack: () => void;
}

export function SetupStepHeader({ title, backLabel, onBack }: SetupStepHeaderProps): JSX.Element {
  return (
    <div className="flex items-center gap-3">
      <button type="button" title={backLabel} className="app-button-ghost h-9 w-9 !p-0" onClick={onBack}>
        <ArrowLeft size={16} aria-hidden="true" />
      </button>
      <h2 className="text-lg font-semibold text-ink-950">{title}</h2>
    </div>
  );
}
