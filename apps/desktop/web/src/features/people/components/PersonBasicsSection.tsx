import { Star } from 'lucide-react';
import { PersonAvatar } from '../../../entities/person';
import { TextField } from '../../../shell/ui/TextField';
import type { PersonForm } from '../hooks/personForm';
import type { SetPersonField } from '../hooks/usePersonFormState';
import { RelationshipTypeField } from './RelationshipTypeField';
import { PersonFormSection } from './PersonFormSection';
import { SocialAccountsEditor } from './SocialAccountsEditor';

export interface PersonBasicsSectionProps {
  form: PersonForm;
  set: SetPersonField;
  relationshipTypes: string[];
  recordedTypes: readonly string[];
  onChooseAvatar: () => void;
}

/** The avatar, the name, how the person is related to me, the phone, the star and the accounts. */
export function PersonBasicsSection({ form, set, relationshipTypes, recordedTypes, onChooseAvatar }: PersonBasicsSectionProps): JSX.Element {
  // A type the person holds stays offered even when the list no longer has it.
  const typeNames = [...new Set([...relationshipTypes, ...(form.relationship_type !== '' ? [form.relationship_type] : [])])];
  return (
    <PersonFormSection title="基础信息">
      <div className="grid gap-4 md:grid-cols-[auto_1fr]">
        <div className="flex flex-col items-center gap-2">
          <button
            type="button"
            className="flex flex-col items-center gap-1.5 rounded-2xl border border-dashed border-paper-300 px-3 py-3 text-xs text-ink-500 hover:border-moss-500"
            onClick={onChooseAvatar}
          >
            <PersonAvatar name={form.name} avatar={form.avatar} size="lg" />
            <span className="max-w-[9rem] text-center">{form.avatar !== '' ? '点击更换头像' : '点击选择内置头像或上传图片'}</span>
          </button>
          <div className="flex gap-1">
            {form.avatar !== '' && (
              <button type="button" className="app-button-ghost h-7 px-2 text-xs" onClick={() => set('avatar', '')}>
                移除
              </button>
            )}
            <button type="button" className="app-button-ghost h-7 px-2 text-xs" onClick={onChooseAvatar}>
              上传
            </button>
          </div>
        </div>
        <div className="grid gap-3 md:grid-cols-2">
          <TextField label="姓名" placeholder="姓名 *" value={form.name} onChange={(value) => set('name', value)} />
          <RelationshipTypeField
            label="我与此人的关系分类"
            blank="未分类"
            names={typeNames}
            recordedTypes={recordedTypes}
            value={form.relationship_type}
            onChange={(value) => set('relationship_type', value)}
          />
          <TextField label="手机" placeholder="手机号码" value={form.phone} onChange={(value) => set('phone', value)} />
          <div className="flex flex-col gap-1.5">
            <span className="text-sm font-medium text-ink-700">标记</span>
            <label className="inline-flex h-10 items-center gap-2 text-sm text-ink-700">
              <input type="checkbox" checked={form.is_starred} onChange={(event) => set('is_starred', event.target.checked)} />
              <Star size={14} className="text-amber-500" aria-hidden="true" />
              标星密友
            </label>
          </div>
        </div>
      </div>
      <SocialAccountsEditor accounts={form.social_accounts} onChange={(accounts) => set('social_accounts', accounts)} />
    </PersonFormSection>
  );
}
