import { X } from 'lucide-react';
import type { OrganizationBrief } from '../../../entities/person';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { RecordText } from '../../../shell/ui/RecordText';

export interface PersonCountLineProps {
  total: number;
  /** The organization the list is filtered by, if any. */
  organization: OrganizationBrief | undefined;
  staleOnly: boolean;
  onClearStale: () => void;
}

/** How many persons the filters list, and the chip of the "not contacted lately" filter. */
export function PersonCountLine({ total, organization, staleOnly, onClearStale }: PersonCountLineProps): JSX.Element {
  return (
    <div className="flex flex-wrap items-center gap-2 text-sm text-ink-500">
      <span data-testid="person-count">
        {`当前共 ${total} 位人物`}
        {organization !== undefined && <LabelValue label="，组织：" value={<RecordText text={organization.name} />} />}
      </span>
      {staleOnly && (
        <span className="inline-flex items-center gap-1 rounded-full bg-amber-50 px-2.5 py-0.5 text-xs text-amber-800">
          近期未联系
          <button type="button" aria-label="×" className="rounded-full hover:bg-amber-100" onClick={onClearStale}>
            <X size={12} aria-hidden="true" />
          </button>
        </span>
      )}
    </div>
  );
}
