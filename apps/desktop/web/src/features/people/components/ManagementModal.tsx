import { useState } from 'react';
import { type RelationshipTypeView, type OrganizationBrief, type OrganizationView, type TagView } from '../../../entities/person';
import { Plus } from 'lucide-react';
import { TAG_CHIP_CLASS, tagChipStyle } from '../../../shell/ui/tagChip';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { mayCloseEditor } from '../../../shell/forms/unsavedClose';
import { useUnsavedEditor } from '../../../shell/forms/unsavedEditors';
import { Modal } from '../../../shell/ui/Modal';
import { RecordText } from '../../../shell/ui/RecordText';
import { createOrganization, createTag } from '../api/referenceApi';
import { errorText } from '../../../shell/ui/errorText';
import type { ManagePanel } from '../hooks/personsAddress';
import { OrganizationDetail, TagDetail } from '../../../entities/details';
import { RelationshipTypePanel } from './RelationshipTypePanel';

export interface ManagementModalProps {
  panel: ManagePanel | null;
  organizations: OrganizationBrief[];
  tags: TagView[];
  onClose: () => void;
  onOrganizationCreated: (organization: OrganizationView) => void;
  onTagCreated: (tag: TagView) => void;
  relationshipTypes: RelationshipTypeView[];
  saving: boolean;
  onSavingChange: (saving: boolean) => void;
}

const TITLES: Readonly<Record<ManagePanel, string>> = {
  organizations: '组织管理',
  tags: '标签管理',
  relationships: '关系类型管理',
};

type Detail = { kind: 'organization'; id: number } | { kind: 'tag'; id: number } | null;

export function ManagementModal({
  panel,
  organizations,
  tags,
  onClose,
  onOrganizationCreated,
  onTagCreated,
  relationshipTypes,
  saving,
  onSavingChange,
}: ManagementModalProps): JSX.Element {
  const [name, setName] = useState('');
  const [detail, setDetail] = useState<Detail>(null);
  // Whatever goes wrong here is shown here, where the person is looking.
  const [error, setError] = useState<string | null>(null);
  const onError = (message: string | null): void => setError(message);
  // A name typed for a new organization, tag or relationship type is asked about before it
  // goes, as in every other editor.
  const [typeUnsaved, setTypeUnsaved] = useState(false);
  const unsaved = panel === 'relationships' ? typeUnsaved : panel !== null && name !== '';
  useUnsavedEditor(unsaved);
  const close = (): void => {
    if (!mayCloseEditor(unsaved)) return;
    setDetail(null);
    setName('');
    setError(null);
    onClose();
  };

  const create = async (): Promise<void> => {
    const trimmed = name.trim();
    if (panel === 'organizations') {
      if (trimmed === '') return setError('组织名称不能为空。');
      try {
        onOrganizationCreated(await createOrganization(trimmed));
        setName('');
        setError(null);
      } catch (failure: unknown) {
        onError(errorText(failure));
      }
    } else if (panel === 'tags') {
      if (trimmed === '') return setError('标签名称不能为空。');
      try {
        onTagCreated(await createTag(trimmed));
        setName('');
        setError(null);
      } catch (failure: unknown) {
        onError(errorText(failure));
      }
    }
  };

  return (
    <Modal open={panel !== null} title={panel === null ? '' : TITLES[panel]} onClose={close} maxWidthClassName="max-w-4xl">
      {error !== null && (
        <div className="mb-4">
          <FormMessage text={error} />
        </div>
      )}
      {(panel === 'organizations' || panel === 'tags') && (
        <div className="flex flex-col gap-4">
          <div className="flex gap-2">
            <input
              className="app-input flex-1"
              placeholder={panel === 'organizations' ? '新建组织' : '新建标签'}
              value={name}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') void create();
              }}
            />
            <button type="button" className="app-button-primary inline-flex h-10 items-center gap-1 px-3 text-sm" onClick={() => void create()}>
              <Plus size={14} aria-hidden="true" />
              {panel === 'organizations' ? '创建组织' : '创建标签'}
            </button>
          </div>
          {panel === 'organizations' &&
            (organizations.length === 0 ? (
              <p className="text-sm text-ink-500">还没有组织。</p>
            ) : (
              <ul className="flex flex-col divide-y divide-paper-150 rounded-xl border border-paper-200 bg-white/60">
                {organizations.map((organization) => (
                  <li key={organization.id}>
                    <button
                      type="button"
                      className="flex w-full items-center justify-between gap-3 px-3 py-2 text-left hover:bg-paper-100"
                      onClick={() => setDetail({ kind: 'organization', id: organization.id })}
                    >
                      <span className="min-w-0">
                        <span className="block truncate text-sm font-medium text-ink-800">
                          <RecordText text={organization.name} />
                        </span>
                        <span className="block truncate text-xs text-ink-500">
                          {organization.industry !== null || organization.region !== null ? (
                            <RecordText text={organization.industry ?? organization.region} />
                          ) : (
                            '暂无行业或地区信息'
                          )}
                        </span>
                      </span>
                      <span className="shrink-0 text-xs text-moss-700">查看</span>
                    </button>
                  </li>
                ))}
              </ul>
            ))}
          {panel === 'tags' &&
            (tags.length === 0 ? (
              <p className="text-sm text-ink-500">还没有标签。</p>
            ) : (
              <div className="flex flex-wrap gap-1.5">
                {tags.map((tag) => (
                  <button
                    key={tag.id}
                    type="button"
                    className={`rounded-full px-2.5 py-1 text-xs font-medium ${TAG_CHIP_CLASS}`}
                    style={tagChipStyle(tag.color)}
                    onClick={() => setDetail({ kind: 'tag', id: tag.id })}
                  >
                    <RecordText text={tag.name} />
                  </button>
                ))}
              </div>
            ))}
          {panel === 'organizations' && detail?.kind === 'organization' && (
            <OrganizationDetail embedded organizationId={detail.id} open onClose={() => setDetail(null)} />
          )}
          {/* Kept mounted while the panel is shut, so that its "标签已删除。" outlives it. */}
          {panel === 'tags' && (
            <TagDetail embedded tagId={detail?.kind === 'tag' ? detail.id : null} open={detail?.kind === 'tag'} onClose={() => setDetail(null)} />
          )}
        </div>
      )}
      {panel === 'relationships' && (
        <RelationshipTypePanel
          types={relationshipTypes}
          saving={saving}
          onSavingChange={onSavingChange}
          onError={onError}
          onUnsavedChange={setTypeUnsaved}
        />
      )}
    </Modal>
  );
}
