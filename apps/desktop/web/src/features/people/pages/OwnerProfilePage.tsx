import { useEffect, useMemo, useRef, useState } from 'react';
import { Pencil, Save } from 'lucide-react';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useUnsavedPageForm } from '../../../shell/forms/unsavedEditors';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { errorText } from '../../../shell/ui/errorText';
import { ReadFailureNotice } from '../../../shell/ui/ReadFailureNotice';
import { RecordText } from '../../../shell/ui/RecordText';
import { TextField } from '../../../shell/ui/TextField';
import { AchievementsPanel, NetworkReport } from '../../../entities/insights';
import { updateOwnerProfile, useMilestones, useOwnerProfile, PersonAvatar } from '../../../entities/person';
import { AvatarChooser } from '../components/AvatarChooser';
import { AvatarUploadError, downscaleAvatar } from '../components/avatarUpload';
import { OWNER_FORM_BEFORE_LOAD, ownerChangesToPayload, ownerProfileToForm, type OwnerProfileForm } from '../hooks/ownerProfileForm';

/** The one-line fields of the profile: its key, label and example. */
const OWNER_FIELDS: ReadonlyArray<readonly [keyof OwnerProfileForm, string, string | undefined]> = [
  ['name', '名称', undefined],
  ['title', '身份 / 标题', '例如 创始人 / 投资人 / 产品经理'],
  ['city', '城市', undefined],
  ['phone', '手机', undefined],
  ['email', '邮箱', undefined],
];

export function OwnerProfilePage(): JSX.Element {
  const read = useOwnerProfile();
  const milestones = useMilestones();
  const source = useMemo(() => (read.data === undefined ? undefined : ownerProfileToForm(read.data)), [read.data]);
  const session = useEditSession<OwnerProfileForm>(source);
  const form = session.values ?? OWNER_FORM_BEFORE_LOAD;
  // Typed and not saved: the window's close, the tray's quit and a move to another page ask first.
  useUnsavedPageForm(session.edited.length > 0);
  const [saving, setSaving] = useState(false);
  const [chooserOpen, setChooserOpen] = useState(false);
  const { toast, clearToast, showToast, showError } = useToast();
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const set = (key: keyof OwnerProfileForm, value: string): void => session.set(key, value);

  const takeFile = async (file: File): Promise<void> => {
    if (!file.type.startsWith('image/')) {
      showToast('请选择图片文件。', 'error');
      return;
    }
    try {
      set('avatar', await downscaleAvatar(file));
      setChooserOpen(false);
    } catch (failure: unknown) {
      showError(failure instanceof AvatarUploadError ? failure : null, '头像读取失败，请换一张图片重试。');
    }
  };

  // A profile that cannot be read now is not saved over: what it holds is unknown.
  const saveable = session.ready && !read.isError;

  const save = async (): Promise<void> => {
    if (!saveable) return;
    if (form.name.trim() === '') {
      showToast('名称不能为空。', 'error');
      return;
    }
    const changes = session.payload();
    if (changes === null) {
      showToast(NOTHING_TO_SAVE, 'info');
      return;
    }
    setSaving(true);
    try {
      const profile = await updateOwnerProfile(ownerChangesToPayload(changes));
      if (mounted.current) {
        session.settle(ownerProfileToForm(profile));
        showToast('个人档案已保存。');
      }
    } catch (failure: unknown) {
      if (mounted.current) showError(failure, '个人档案保存失败。');
    } finally {
      if (mounted.current) setSaving(false);
    }
  };

  const shownName = form.name.trim() === '' ? '我' : form.name;

  return (
    <div className="flex flex-col gap-5 pb-6">
      <Toast toast={toast} onClose={clearToast} />
      <div className="flex items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-ink-950">个人档案</h1>
        <button
          type="button"
          className="app-button-primary inline-flex h-9 items-center gap-1.5 px-4 text-sm"
          disabled={!saveable || saving}
          onClick={() => void save()}
        >
          <Save size={14} aria-hidden="true" />
          保存
        </button>
      </div>
      {read.isError && <ReadFailureNotice text={errorText(read.error, '个人档案加载失败。')} retrying={read.isFetching} onRetry={() => void read.refetch()} />}
      {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
      <section className="app-panel grid gap-6 rounded-2xl border p-5 md:grid-cols-[220px_1fr]">
        <div className="flex flex-col items-center gap-3 text-center">
          <button
            type="button"
            aria-label="编辑头像"
            title="编辑头像"
            className="group relative rounded-full"
            disabled={!session.ready}
            onClick={() => setChooserOpen(true)}
          >
            <span className="block scale-[1.6] p-4">
              <PersonAvatar name={shownName} avatar={form.avatar} size="lg" selected />
            </span>
            <span className="absolute bottom-1 right-1 flex h-7 w-7 items-center justify-center rounded-full bg-ink-950 text-white opacity-80 group-hover:opacity-100">
              <Pencil size={12} aria-hidden="true" />
            </span>
          </button>
          <div className="mt-4 text-lg font-semibold text-ink-950">
            <RecordText text={shownName} />
          </div>
          {form.title !== '' && (
            <div className="text-sm text-ink-500">
              <RecordText text={form.title} />
            </div>
          )}
        </div>
        <div className="grid gap-3 md:grid-cols-2">
          {OWNER_FIELDS.map(([key, label, placeholder]) => (
            <TextField key={key} label={label} name={key} placeholder={placeholder} readOnly={!session.ready} value={form[key]} onChange={(value) => set(key, value)} />
          ))}
          <TextField
            label="简介"
            multiline
            rows={6}
            name="bio"
            readOnly={!session.ready}
            className="md:col-span-2"
            inputClassName="min-h-[9rem]"
            placeholder="记录你的背景、当前目标、关系网络维护原则。"
            value={form.bio}
            onChange={(value) => set('bio', value)}
          />
        </div>
      </section>
      <section className="app-panel rounded-2xl border p-5">
        <h2 className="mb-3 text-base font-semibold text-ink-950">里程碑</h2>
        <AchievementsPanel items={milestones.data ?? []} />
      </section>
      <section className="app-panel rounded-2xl border p-5">
        <NetworkReport />
      </section>
      <AvatarChooser
        open={chooserOpen}
        value={form.avatar}
        description="选择应用内置头像，或上传本地图片。"
        onClose={() => setChooserOpen(false)}
        onChoose={(value) => {
          set('avatar', value);
          setChooserOpen(false);
        }}
        onFile={(file) => void takeFile(file)}
      />
    </div>
  );
}
