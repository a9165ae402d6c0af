import { useState } from 'react';
import { Plus } from 'lucide-react';
import { errorText } from '../../../shell/ui/errorText';

export interface QuickCreateProps {
  placeholder: string;
  buttonLabel: string;
  /** What a blank name says. */
  emptyMessage: string;
  /** Creates the record by this trimmed name and chooses it in the form. */
  create: (name: string) => Promise<void>;
  onError: (message: string) => void;
  className?: string;
}

/** A name field and a button that creates a record by that name and chooses it at once. */
export function QuickCreate({ placeholder, buttonLabel, emptyMessage, create, onError, className = '' }: QuickCreateProps): JSX.Element {
  const [name, setName] = useState('');
  const run = async (): Promise<void> => {
    const trimmed = name.trim();
    if (trimmed === '') {
      onError(emptyMessage);
      return;
    }
    try {
      await create(trimmed);
      setName('');
    } catch (failure: unknown) {
      onError(errorText(failure));
    }
  };
  return (
    <div className={`flex gap-2 ${className}`.trim()}>
      <input className="app-input flex-1" placeholder={placeholder} value={name} onChange={(event) => setName(event.target.value)} />
      <button type="button" className="app-button-secondary inline-flex h-10 items-center gap-1 px-3 text-sm" onClick={() => void run()}>
        <Plus size={14} aria-hidden="true" />
        {buttonLabel}
      </button>
    </div>
  );
}
