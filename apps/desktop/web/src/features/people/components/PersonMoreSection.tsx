import { ChevronDown } from 'lucide-react';
import { createOrganization } from '../api/referenceApi';
import type { OrganizationBrief, OrganizationView } from '../../../entities/person';
import { Choice, RecordChoice } from '../../../shell/ui/Choice';
import { TextField, type TextFieldInputType } from '../../../shell/ui/TextField';
import type { PersonForm } from '../hooks/personForm';
import type { SetPersonField } from '../hooks/usePersonFormState';
import { LabeledField } from './LabeledField';
import { QuickCreate } from './QuickCreate';

export interface PersonMoreSectionProps {
  form: PersonForm;
  set: SetPersonField;
  organizations: OrganizationBrief[];
  onOrganizationCreated: (organization: OrganizationView) => void;
  onError: (message: string) => void;
}

type TextKey = { [K in keyof PersonForm]: PersonForm[K] extends string ? K : never }[keyof PersonForm];
type TextRow = readonly [TextKey, string, { type?: TextFieldInputType; placeholder?: string }?];

const CONTACT_ROWS: readonly TextRow[] = [
  ['email', '邮箱'],
  ['city', '城市'],
];

const LATER_ROWS: readonly TextRow[] = [
  ['birthday', '生日', { type: 'date' }],
  ['anniversary', '纪念日', { type: 'date' }],
  ['next_follow_up_at', '下次主动联系时间', { type: 'datetime-local' }],
  ['source', '信息来源', { placeholder: '例如通讯录、会议、朋友介绍' }],
  ['preferences', '喜好', { placeholder: '兴趣、偏好、常聊话题' }],
  ['cautions', '忌讳 / 注意事项', { placeholder: '沟通禁忌、需要留意的事项' }],
];

const LEVEL_ROWS = [
  ['importance', '重要度'],
  ['closeness', '亲密度'],
  ['trust_level', '信任度'],
] as const;

const LEVELS = ['1', '2', '3', '4', '5'];

/** What the form keeps folded away: contact details, the organization, the levels, the dates and the notes on the person. */
export function PersonMoreSection({ form, set, organizations, onOrganizationCreated, onError }: PersonMoreSectionProps): JSX.Element {
  const fields = (rows: readonly TextRow[]): JSX.Element[] =>
    rows.map(([key, label, options]) => (
      <TextField key={key} label={label} type={options?.type} placeholder={options?.placeholder} value={form[key]} onChange={(value) => set(key, value)} />
    ));
  return (
    <details className="group rounded-xl border border-paper-200 bg-white/50 px-4 py-3">
      <summary className="flex cursor-pointer list-none items-center justify-between text-sm font-semibold text-ink-950">
        更多信息
        <ChevronDown size={14} className="transition-transform group-open:rotate-180" aria-hidden="true" />
      </summary>
      <div className="mt-4 grid gap-3 md:grid-cols-2">
        {fields(CONTACT_ROWS)}
        <LabeledField label="组织">
          <select className="app-input" value={form.organization_id} onChange={(event) => set('organization_id', event.target.value)}>
            <Choice value="">不关联组织</Choice>
            {organizations.map((organization) => (
              <RecordChoice key={organization.id} value={String(organization.id)} text={organization.name} />
            ))}
          </select>
        </LabeledField>
        <TextField label="职位" value={form.title} onChange={(value) => set('title', value)} />
        <div className="grid grid-cols-3 gap-2 md:col-span-2">
          {LEVEL_ROWS.map(([key, label]) => (
            <select key={key} aria-label={label} className="app-input" value={form[key]} onChange={(event) => set(key, event.target.value)}>
              {LEVELS.map((level) => (
                <Choice key={level} value={level}>
                  {`${label} ${level}`}
                </Choice>
              ))}
            </select>
          ))}
        </div>
        {fields(LATER_ROWS)}
        <QuickCreate
          className="md:col-span-2"
          placeholder="快速创建组织"
          buttonLabel="创建并选择组织"
          emptyMessage="组织名称不能为空。"
          onError={onError}
          create={async (name) => {
            const organization = await createOrganization(name);
            onOrganizationCreated(organization);
            set('organization_id', String(organization.id));
          }}
        />
      </div>
    </details>
  );
}
