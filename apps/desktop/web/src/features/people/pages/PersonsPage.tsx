import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { LabelValue } from '../../../shell/ui/LabelValue';
import { RecordTextList } from '../../../shell/ui/RecordTextList';
import { errorText } from '../../../shell/ui/errorText';
import { OrganizationDetail, TagDetail, PersonDetailDialog } from '../../../entities/details';
import { BulkDialog } from '../components/BulkDialog';
import { ContactsImportDialog } from '../components/ContactsImportDialog';
import { DeletePersonDialog } from '../components/DeletePersonDialog';
import { ManagementModal } from '../components/ManagementModal';
import { PersonCountLine } from '../components/PersonCountLine';
import { PersonFilterBar } from '../components/PersonFilterBar';
import { PersonFormDialog } from '../components/PersonFormDialog';
import { PersonList } from '../components/PersonList';
import { PersonPager } from '../components/PersonPager';
import { PersonsHeader } from '../components/PersonsHeader';
import { SelectionBar } from '../components/SelectionBar';
import type { ManagePanel } from '../hooks/personsAddress';
import { useContactsImport } from '../hooks/useContactsImport';
import { useFollowPersonsAddress } from '../hooks/useFollowPersonsAddress';
import { usePersonDetail } from '../hooks/usePersonDetail';
import { hasFilters } from '../hooks/usePersonList';
import { usePersonReferences } from '../hooks/usePersonReferences';
import { usePersonSelection } from '../hooks/usePersonSelection';
import { usePersonsQuery } from '../hooks/usePersonsQuery';
import { tidyAddress, tidyRecordAddress } from '../../../shell/navigation/openAddress';

interface FormState {
  open: boolean;
  personId: number | null;
  /** Counts openings, so that each opening starts a fresh form. */
  key: number;
}

export function PersonsPage(): JSX.Element {
  const query = usePersonsQuery();
  const { filters, list } = query;
  const references = usePersonReferences();
  const { organizations, tags } = references;
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [bulkFailures, setBulkFailures] = useState<string | null>(null);
  const [bulkUnreadable, setBulkUnreadable] = useState<string[]>([]);
  const selection = usePersonSelection(list.items.map((person) => person.id));
  const [form, setForm] = useState<FormState>({ open: false, personId: null, key: 0 });
  // A form the address opened (the new-person shortcut from another page) has no opener left
  // to take the focus back: the page's own button for a new person takes it.
  const addPersonRef = useRef<HTMLButtonElement>(null);
  const [deleting, setDeleting] = useState<{ id: number; name: string } | null>(null);
  const [bulkOpen, setBulkOpen] = useState(false);
  const [managePanel, setManagePanel] = useState<ManagePanel | null>(null);
  const [referenceSaving, setReferenceSaving] = useState(false);
  const [openOrganizationId, setOpenOrganizationId] = useState<number | null>(null);
  const [openTagId, setOpenTagId] = useState<number | null>(null);
  const setSelectedPerson = useNavigationStore((state) => state.setSelectedPerson);
  const setSelectedProfile = useNavigationStore((state) => state.setSelectedProfile);
  // The list and the open panels follow every change by themselves; nothing to reload by hand.
  const noReload = useCallback(() => undefined, []);
  const contactsImport = useContactsImport({ saving: referenceSaving, setSaving: setReferenceSaving, setSuccess, bumpReload: noReload });

  // Each answer of the list sets the error banner: its failure, or nothing after a success.
  useEffect(() => {
    if (list.error !== null) setError(list.error);
    else if (!list.loading) setError(null);
  }, [list.error, list.loading]);

  useEffect(() => {
    if (references.failure !== null) setError(errorText(references.failure));
  }, [references.failure]);

  // After the banners above: a detail that fails in the same answer as the list still shows.
  const detail = usePersonDetail(setError);

  const openForm = useCallback((personId: number | null): void => {
    setForm((current) => ({ open: true, personId, key: current.key + 1 }));
  }, []);
  const closeForm = (): void => setForm((current) => ({ ...current, open: false }));

  useFollowPersonsAddress({
    onManage: setManagePanel,
    onStaleOnly: query.setStaleOnly,
    onNewPerson: () => openForm(null),
    onPerson: detail.openDetail,
    onOrganization: setOpenOrganizationId,
  });

  const closeOrganization = (): void => {
    setOpenOrganizationId(null);
    tidyRecordAddress('/persons', 'organization');
  };

  const shownDetail = detail.detail;
  return (
    <div className="flex h-full flex-col gap-4">
      <PersonsHeader onManage={setManagePanel} onImportContacts={contactsImport.openDialog} onAddPerson={() => openForm(null)} addPersonRef={addPersonRef} />
      <PersonFilterBar filters={filters} organizations={organizations} tags={tags} onChange={query.changeFilters} />
      <PersonCountLine
        total={list.total}
        organization={organizations.find((organization) => String(organization.id) === filters.organizationId)}
        staleOnly={filters.staleOnly}
        onClearStale={() => {
          query.changeFilters({ staleOnly: false });
          tidyAddress('/persons');
        }}
      />
      <FormMessage text={error} />
      {bulkFailures !== null && (
        <p role="alert" className="rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
          {bulkFailures}
        </p>
      )}
      {bulkUnreadable.length > 0 && (
        <p role="alert" className="rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
          <LabelValue label="以下人物的文件无法读取，已跳过：" value={<RecordTextList texts={bulkUnreadable} />} />
        </p>
      )}
      {success !== null && <p className="rounded-xl border border-emerald-200 bg-emerald-50 px-3 py-2 text-sm text-emerald-800">{success}</p>}
      <SelectionBar
        count={selection.ids.size}
        pageEmpty={list.items.length === 0}
        onTogglePage={selection.togglePage}
        onClear={selection.clear}
        onBulk={() => setBulkOpen(true)}
      />
      <PersonList
        items={list.items}
        loading={list.loading}
        filtered={hasFilters(filters)}
        openId={detail.open ? (shownDetail?.person.id ?? null) : null}
        isSelected={(id) => selection.ids.has(id)}
        onOpen={detail.openDetail}
        onToggleSelect={selection.toggle}
        onEdit={openForm}
        onDelete={(person) => setDeleting({ id: person.id, name: person.name })}
        onAddPerson={() => openForm(null)}
      />
      {list.total > 0 && <PersonPager page={query.page} count={query.count} size={query.size} total={list.total} onPage={query.setPage} onSize={query.setSize} />}

      <PersonFormDialog
        key={form.key}
        open={form.open}
        personId={form.personId}
        organizations={organizations}
        tags={tags}
        relationshipTypes={references.choices}
        recordedTypes={references.recordedTypes}
        onOrganizationCreated={references.onOrganizationCreated}
        onTagCreated={references.onTagCreated}
        onClose={closeForm}
        onSaved={closeForm}
        returnFocusTo={addPersonRef}
      />
      <PersonDetailDialog
        profile={shownDetail}
        open={detail.open && shownDetail !== null}
        onClose={detail.closeDetail}
        onEdit={() => {
          const id = shownDetail?.person.id;
          detail.closeDetail();
          if (id !== undefined) openForm(id);
        }}
        onOpenOrganization={setOpenOrganizationId}
        onOpenTag={setOpenTagId}
      />
      <OrganizationDetail organizationId={openOrganizationId} open={openOrganizationId !== null} onClose={closeOrganization} />
      <TagDetail tagId={openTagId} open={openTagId !== null} onClose={() => setOpenTagId(null)} />
      <DeletePersonDialog
        person={deleting}
        onClose={() => setDeleting(null)}
        onDeleted={(id) => {
          setSelectedPerson(null);
          setSelectedProfile(null);
          selection.remove(id);
          detail.hide();
          setDeleting(null);
        }}
      />
      <BulkDialog
        open={bulkOpen}
        personIds={[...selection.ids]}
        personNames={new Map(list.items.map((person) => [person.id, person.name]))}
        organizations={organizations}
        tags={tags}
        relationshipTypes={references.choices}
        recordedTypes={references.recordedTypes}
        onClose={() => setBulkOpen(false)}
        onDone={(message, failures, unreadable) => {
          setBulkOpen(false);
          selection.clear();
          setSuccess(message);
          setBulkUnreadable(unreadable);
          setBulkFailures(failures.length > 0 ? `${failures.length} 条关系未能建立：${[...new Set(failures)].join('；')}` : null);
        }}
      />
      <ManagementModal
        panel={managePanel}
        organizations={organizations}
        tags={tags}
        onClose={() => setManagePanel(null)}
        onOrganizationCreated={references.onOrganizationCreated}
        onTagCreated={references.onTagCreated}
        relationshipTypes={references.relationshipTypes}
        saving={referenceSaving}
        onSavingChange={setReferenceSaving}
      />
      <ContactsImportDialog {...contactsImport} />
    </div>
  );
}
