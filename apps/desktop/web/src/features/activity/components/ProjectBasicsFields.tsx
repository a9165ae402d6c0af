import { TextField } from '../../../shell/ui/TextField';
import { LEVELS, PROJECT_CATEGORIES, PROJECT_STATUSES } from '../../../entities/records';
import type { ProjectForm } from '../hooks/projectPayload';
import { withStored } from '../hooks/storedChoice';
import { useOptionText } from '../hooks/useOptionText';
import { FieldLabel } from './FieldLabel';

export interface ProjectBasicsFieldsProps {
  form: ProjectForm;
  onChange: (change: Partial<ProjectForm>) => void;
}

/** What the project is: its name, kind, state and priority, and when it runs. */
export function ProjectBasicsFields({ form, onChange }: ProjectBasicsFieldsProps): JSX.Element {
  const optionText = useOptionText();
  return (
    <>
      <div className="grid gap-4 md:grid-cols-3">
        <TextField label="名称 *" value={form.name} placeholder="例如：A 轮融资机会" onChange={(name) => onChange({ name })} />
        <label className="block">
          <FieldLabel text="类型" />
          <select className="app-input w-full" value={form.category} onChange={(event) => onChange({ category: event.target.value })}>
            {withStored(PROJECT_CATEGORIES, form.category).map((category) => (
              <option key={category} value={category}>
                {optionText(category)}
              </option>
            ))}
          </select>
        </label>
        <label className="block">
          <FieldLabel text="状态" />
          <select className="app-input w-full" value={form.status} onChange={(event) => onChange({ status: event.target.value })}>
            {PROJECT_STATUSES.map(([value, label]) => (
              <option key={value} value={value}>
                {optionText(label)}
              </option>
            ))}
            {!PROJECT_STATUSES.some(([value]) => value === form.status) && <option value={form.status}>{form.status}</option>}
          </select>
        </label>
      </div>
      <div className="grid gap-4 md:grid-cols-3">
        <div>
          <FieldLabel text="优先级" />
          <div className="flex gap-1.5">
            {LEVELS.map((level) => (
              <button
                key={level}
                type="button"
                aria-pressed={form.priority === level}
                className={`h-10 w-10 rounded-xl border text-sm font-semibold ${
                  form.priority === level ? 'border-ink-950 bg-ink-950 text-white' : 'border-paper-200 bg-white text-ink-700'
                }`}
                onClick={() => onChange({ priority: level })}
              >
                {level}
              </button>
            ))}
          </div>
        </div>
        <label className="block">
          <FieldLabel text="开始时间" />
          <input type="datetime-local" className="app-input w-full" value={form.startAt} onChange={(event) => onChange({ startAt: event.target.value })} />
        </label>
        <label className="block">
          <FieldLabel text="预计完成 / 关闭" />
          <input
            type="datetime-local"
            className="app-input w-full"
            value={form.expectedCloseAt}
            onChange={(event) => onChange({ expectedCloseAt: event.target.value })}
          />
        </label>
      </div>
    </>
  );
}
