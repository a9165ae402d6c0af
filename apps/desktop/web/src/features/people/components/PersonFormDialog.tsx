import { useState, type RefObject } from 'react';
import type { OrganizationBrief, OrganizationView, PersonView, TagView } from '../../../entities/person';
import { ChangedElsewhereNotice } from '../../../shell/forms/ChangedElsewhereNotice';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { TextField } from '../../../shell/ui/TextField';
import { errorText } from '../../../shell/ui/errorText';
import { ReadFailureNotice } from '../../../shell/ui/ReadFailureNotice';
import { usePersonFormState } from '../hooks/usePersonFormState';
import { AvatarChooser } from './AvatarChooser';
import { AVATAR_FORMAT_MESSAGE, AvatarUploadError, AVATAR_READ_MESSAGE, downscaleAvatar, isAvatarFile } from './avatarUpload';
import { PersonBasicsSection } from './PersonBasicsSection';
import { PersonMoreSection } from './PersonMoreSection';
import { PersonRelatedSection } from './PersonRelatedSection';
import { PersonTagsSection } from './PersonTagsSection';

export interface PersonFormDialogProps {
  open: boolean;
  /** The edited person's id; null for a new person. */
  personId: number | null;
  organizations: OrganizationBrief[];
  tags: TagView[];
  relationshipTypes: string[];
  /** The names of the types the person recorded; the others offered are the page's own. */
  recordedTypes?: readonly string[];
  onOrganizationCreated: (organization: OrganizationView) => void;
  onTagCreated: (tag: TagView) => void;
  onClose: () => void;
  onSaved: (person: PersonView) => void;
  /** Where the focus goes on closing when what opened the form is gone. */
  returnFocusTo?: RefObject<HTMLElement>;
}

export function PersonFormDialog({
  open,
  personId,
  organizations,
  tags,
  relationshipTypes,
  recordedTypes = [],
  onOrganizationCreated,
  onTagCreated,
  onClose,
  onSaved,
  returnFocusTo,
}: PersonFormDialogProps): JSX.Element {
  const { personRead, session, form, set, setForm, save, saving, error, setError, notice, dirty, saveable, writtenId } = usePersonFormState(personId, {
    onClose,
    onSaved,
  });
  const [chooserOpen, setChooserOpen] = useState(false);

  const takeFile = async (file: File): Promise<void> => {
    if (!isAvatarFile(file)) {
      setError(AVATAR_FORMAT_MESSAGE);
      return;
    }
    try {
      set('avatar', await downscaleAvatar(file));
      setChooserOpen(false);
    } catch (failure: unknown) {
      setError(failure instanceof AvatarUploadError ? failure.message : AVATAR_READ_MESSAGE);
    }
  };

  const toggleTag = (id: string): void =>
    setForm((current) => ({
      ...current,
      tag_ids: current.tag_ids.includes(id) ? current.tag_ids.filter((value) => value !== id) : [...current.tag_ids, id],
    }));

  const chooseAvatar = (value: string): void => {
    set('avatar', value);
    setChooserOpen(false);
  };

  return (
    <>
      <FormDialog
        open={open}
        title={personId === null ? '新增人物' : '编辑人物'}
        onClose={onClose}
        unsaved={dirty}
        onSubmit={() => void save()}
        submitLabel={personId === null ? '添加人物' : '保存修改'}
        busy={saving}
        submitDisabled={!saveable}
        size="compact"
        footerStart={<span className={`text-sm ${dirty ? 'text-amber-700' : 'text-ink-500'}`}>{dirty ? '有未保存的修改' : '当前内容已保存'}</span>}
        maxWidthClassName="max-w-5xl"
        bodyClassName="flex flex-col gap-6"
        returnFocusTo={returnFocusTo}
      >
        {personRead.isError && <ReadFailureNotice text={errorText(personRead.error)} retrying={personRead.isFetching} onRetry={() => void personRead.refetch()} />}
        {!session.ready && !personRead.isError && <p className="text-sm text-ink-500">正在加载人物</p>}
        {session.changedElsewhere && <ChangedElsewhereNotice onTakeNewValues={session.takeNewValues} />}
        <FormMessage text={error} />
        <FormMessage text={notice} tone="info" />
        <PersonBasicsSection
          form={form}
          set={set}
          relationshipTypes={relationshipTypes}
          recordedTypes={recordedTypes}
          onChooseAvatar={() => setChooserOpen(true)}
        />
        <PersonRelatedSection form={form} set={set} writtenId={writtenId} relationshipTypes={relationshipTypes} recordedTypes={recordedTypes} />
        <PersonTagsSection
          tags={tags}
          chosenIds={form.tag_ids}
          onToggle={toggleTag}
          onError={setError}
          onTagCreated={(tag) => {
            onTagCreated(tag);
            setForm((current) => ({ ...current, tag_ids: [...current.tag_ids, String(tag.id)] }));
          }}
        />
        <TextField label="备注" multiline inputClassName="min-h-[80px]" value={form.notes} onChange={(value) => set('notes', value)} />
        <PersonMoreSection form={form} set={set} organizations={organizations} onOrganizationCreated={onOrganizationCreated} onError={setError} />
      </FormDialog>
      <AvatarChooser
        open={chooserOpen}
        value={form.avatar}
        onClose={() => setChooserOpen(false)}
        onChoose={chooseAvatar}
        onClear={() => chooseAvatar('')}
        onFile={(file) => void takeFile(file)}
      />
    </>
  );
}
