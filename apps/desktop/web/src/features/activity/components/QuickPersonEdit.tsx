import { useEffect, useState } from 'react';
import { Modal } from '../../../shell/ui/Modal';
import { errorMessageOf } from '../../../shell/ui/errorMessageOf';
import { mergeSocialAccounts } from '../../people';
import type { PersonPayload, PersonView } from '../api/activityTypes';
import { getPerson, updatePerson } from '../api/todayApi';
import { navigateTo } from '../hooks/navigateTo';
import { ErrorBox, Spinner } from './ActivityBits';

export interface QuickPersonEditProps {
  personId: number | null;
  onClose: () => void;
  onSaved: () => void;
}

interface Fields {
  name: string;
  title: string;
  phone: string;
  email: string;
  city: string;
  notes: string;
}

const CLEARABLE = ['title', 'phone', 'email', 'city', 'notes'] as const;

/** The update a quick edit sends: trimmed texts, empty ones cleared, accounts kept as loaded. */
export function quickEditPayload(person: PersonView, fields: Fields): PersonPayload {
  const accounts = mergeSocialAccounts(person.social_accounts, { wechat: person.wechat, telegram: person.telegram, whatsapp: person.whatsapp });
  const value = (text: string): string | null => (text.trim() === '' ? null : text.trim());
  return {
    name: fields.name.trim(),
    title: value(fields.title),
    phone: value(fields.phone),
    email: value(fields.email),
    city: value(fields.city),
    notes: value(fields.notes),
    wechat: accounts.find((account) => account.platform === 'wechat')?.account ?? null,
    social_accounts: accounts,
    clear_fields: CLEARABLE.filter((key) => fields[key].trim() === ''),
  };
}

const LABELS: ReadonlyArray<[keyof Fields, string]> = [
  ['name', '姓名'],
  ['title', '身份/职位'],
  ['phone', '手机'],
  ['email', '邮箱'],
  ['city', '城市'],
  ['notes', '备注'],
];

export function QuickPersonEdit({ personId, onClose, onSaved }: QuickPersonEditProps): JSX.Element {
  const [person, setPerson] = useState<PersonView | null>(null);
  const [fields, setFields] = useState<Fields>({ name: '', title: '', phone: '', email: '', city: '', notes: '' });
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (personId === null) return undefined;
    let live = true;
    setPerson(null);
    setError('');
    setLoading(true);
    getPerson(personId).then(
      (loaded) => {
        if (!live) return;
        setPerson(loaded);
        setFields({
          name: loaded.name,
          title: loaded.title ?? '',
          phone: loaded.phone ?? '',
          email: loaded.email ?? '',
          city: loaded.city ?? '',
          notes: loaded.notes ?? '',
        });
        setLoading(false);
      },
      () => {
        if (!live) return;
        setError('加载人物信息失败');
        setLoading(false);
      },
    );
    return () => {
      live = false;
    };
  }, [personId]);

  const save = async (): Promise<void> => {
    if (person === null) return;
    if (fields.name.trim() === '') {
      setError('姓名不能为空');
      return;
    }
    setSaving(true);
    setError('');
    try {
      await updatePerson(person.id, quickEditPayload(person, fields));
      onSaved();
    } catch (failure: unknown) {
      setError(errorMessageOf(failure, '保存失败'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open={personId !== null}
      title={`编辑 · ${person?.name ?? '人物'}`}
      onClose={onClose}
      maxWidthClassName="max-w-lg"
      footer={
        <div className="flex justify-end gap-2">
          <button type="button" className="app-button-secondary" onClick={onClose}>
            取消
          </button>
          <button type="button" className="app-button-primary" disabled={saving || person === null} onClick={() => void save()}>
            {saving ? '保存中…' : '保存'}
          </button>
        </div>
      }
    >
      <div className="space-y-3">
        <ErrorBox text={error} />
        {loading ? (
          <Spinner label="加载中" />
        ) : (
          <>
            <div className="rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
              <p className="font-medium">此处仅支持编辑基础信息</p>
              <p className="mt-1 text-xs">如需编辑头像、关系类型、社交账号、重要性等详细信息，请到相识模块进行完整编辑。</p>
              <button
                type="button"
                className="app-button-ghost mt-1 !h-7 !px-2 text-xs"
                onClick={() => {
                  onClose();
                  navigateTo(`/persons?person=${String(personId)}`);
                }}
              >
                前往相识编辑完整信息
              </button>
            </div>
            {LABELS.map(([key, label]) => (
              <label key={key} className="block">
                <span className="mb-1 block text-sm font-medium text-ink-700">{label}</span>
                {key === 'notes' ? (
                  <textarea className="app-input min-h-16 w-full" value={fields[key]} onChange={(event) => setFields({ ...fields, [key]: event.target.value })} />
                ) : (
                  <input className="app-input w-full" value={fields[key]} onChange={(event) => setFields({ ...fields, [key]: event.target.value })} />
                )}
              </label>
            ))}
          </>
        )}
      </div>
    </Modal>
  );
}
