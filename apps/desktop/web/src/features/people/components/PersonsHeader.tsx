import type { Ref } from 'react';
import { Building2, Download, Link2, Tags, UserPlus } from 'lucide-react';
import type { ManagePanel } from '../hooks/personsAddress';

export interface PersonsHeaderProps {
  onManage: (panel: ManagePanel) => void;
  onImportContacts: () => void;
  onAddPerson: () => void;
  addPersonRef?: Ref<HTMLButtonElement>;
}

/** The page title and the buttons that open its panels and forms. */
export function PersonsHeader({ onManage, onImportContacts, onAddPerson, addPersonRef }: PersonsHeaderProps): JSX.Element {
  const buttons: Array<{ label: string; icon: typeof Building2; run: () => void; primary?: boolean }> = [
    { label: '组织管理', icon: Building2, run: () => onManage('organizations') },
    { label: '标签管理', icon: Tags, run: () => onManage('tags') },
    { label: '关系类型', icon: Link2, run: () => onManage('relationships') },
    { label: '导入通讯录', icon: Download, run: onImportContacts },
    { label: '添加人物', icon: UserPlus, run: onAddPerson, primary: true },
  ];
  return (
    <div className="flex flex-wrap items-center justify-between gap-3">
      <h1 className="text-2xl font-semibold text-ink-950">相识</h1>
      <div className="flex flex-wrap gap-2">
        {buttons.map(({ label, icon: Icon, run, primary }) => (
          <button
            key={label}
            ref={primary === true ? addPersonRef : undefined}
            type="button"
            className={`${primary === true ? 'app-button-primary' : 'app-button-secondary'} inline-flex h-9 items-center gap-1.5 px-3 text-sm`}
            onClick={run}
          >
            <Icon size={14} aria-hidden="true" />
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}
