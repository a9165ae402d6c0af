import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Choice, RecordChoice } from '../../../shell/ui/Choice';
import { Building2, ChevronLeft, ChevronRight, Download, Link2, Search, Tags, UserPlus, X } from 'lucide-react';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { LabelValue } from '../../../shell/ui/LabelValue';
import {
  useOrganizationsList,
  usePersonProfile,
  useRelationshipTypesList,
  useTagsList,
  type OrganizationBrief,
  type TagView,
} from '../../../entities/person';
import { BulkDialog } from '../components/BulkDialog';
import { ContactsImportDialog } from '../components/ContactsImportDialog';
import { DeletePersonDialog } from '../components/DeletePersonDialog';
import { ManagementModal } from '../components/ManagementModal';
import { OrganizationDetail, TagDetail, PersonDetailDialog } from '../../../entities/details';
import { PersonFormDialog } from '../components/PersonFormDialog';
import { PersonRow } from '../components/PersonRow';
import { errorText } from '../hooks/errorText';
import { relationshipTypeChoices } from '../hooks/personForm';
import { createdFirst, createdNow, type Created } from '../hooks/createdFirst';
import { readPersonsAddress, type ManagePanel } from '../hooks/personsAddress';
import { DEFAULT_PAGE_SIZE, PAGE_SIZES, pageCount, pageWindow, shownRange } from '../hooks/pager';
import { useContactsImport } from '../hooks/useContactsImport';
import { hasFilters, NO_FILTERS, usePersonList, type PersonFilters } from '../hooks/usePersonList';
import { RecordText } from '../../../shell/ui/RecordText';

interface FormState {
  open: boolean;
  personId: number | null;
  /** Counts openings, so that each opening starts a fresh form. */
  key: number;
}

const ORGANIZATION_QUERY = { limit: 200 };
const TAG_QUERY = { limit: 300 };

const IMPORTANCE_CHOICES = ['5', '4', '3', '2', '1'];

export function PersonsPage(): JSX.Element {
  const [filters, setFilters] = useState<PersonFilters>(NO_FILTERS);
  const [page, setPage] = useState(1);
  const [size, setSize] = useState<number>(DEFAULT_PAGE_SIZE);
  const organizationsRead = useOrganizationsList(ORGANIZATION_QUERY);
  const tagsRead = useTagsList(TAG_QUERY);
  const typesRead = useRelationshipTypesList(300);
  // What this page just created goes first, as soon as it is answered.
  const [createdOrganizations, setCreatedOrganizations] = useState<Array<Created<OrganizationBrief>>>([]);
  const [createdTags, setCreatedTags] = useState<Array<Created<TagView>>>([]);
  const organizations = useMemo(
    () => createdFirst(createdOrganizations, organizationsRead.data?.items, organizationsRead.dataUpdatedAt),
    [createdOrganizations, organizationsRead.data, organizationsRead.dataUpdatedAt],
  );
  const tags = useMemo(() => createdFirst(createdTags, tagsRead.data?.items, tagsRead.dataUpdatedAt), [createdTags, tagsRead.data, tagsRead.dataUpdatedAt]);
  const relationshipTypes = useMemo(() => typesRead.data?.items ?? [], [typesRead.data]);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [selection, setSelection] = useState<Set<number>>(() => new Set());
  const [form, setForm] = useState<FormState>({ open: false, personId: null, key: 0 });
  const [detailId, setDetailId] = useState<number | null>(null);
  const [detailOpen, setDetailOpen] = useState(false);
  const [deleting, setDeleting] = useState<{ id: number; name: string } | null>(null);
  const [bulkOpen, setBulkOpen] = useState(false);
  const [managePanel, setManagePanel] = useState<ManagePanel | null>(null);
  const [referenceSaving, setReferenceSaving] = useState(false);
  const [bulkFailures, setBulkFailures] = useState<string | null>(null);
  const [openOrganizationId, setOpenOrganizationId] = useState<number | null>(null);
  const [openTagId, setOpenTagId] = useState<number | null>(null);
  const setSelectedPerson = useNavigationStore((state) => state.setSelectedPerson);
  const setSelectedProfile = useNavigationStore((state) => state.setSelectedProfile);
  // The list and the open panels follow every change by themselves; nothing to reload by hand.
  const noReload = useCallback(() => undefined, []);

  const contactsImport = useContactsImport({ saving: referenceSaving, setSaving: setReferenceSaving, setSuccess, bumpReload: noReload });
  const list = usePersonList(filters, page, size);
  const count = pageCount(list.total, size);
  const choices = relationshipTypeChoices(relationshipTypes);
  const recordedTypes = useMemo(() => relationshipTypes.map((type) => type.name.trim()), [relationshipTypes]);
  const referenceFailure = organizationsRead.error ?? tagsRead.error ?? typesRead.error;

  // Each answer of the list sets the error banner: its failure, or nothing after a success.
  useEffect(() => {
    if (list.error !== null) setError(list.error);
    else if (!list.loading) setError(null);
  }, [list.error, list.loading]);

  useEffect(() => {
    if (referenceFailure !== null) setError(errorText(referenceFailure));
  }, [referenceFailure]);

  useEffect(() => {
    if (!list.loading && page > count) setPage(count);
  }, [list.loading, page, count]);

  const detailRead = usePersonProfile(detailId);
  const detail = detailRead.data ?? null;
  useEffect(() => {
    if (detail === null) return;
    setSelectedProfile(detail);
    setSelectedPerson(detail.person);
  }, [detail, setSelectedPerson, setSelectedProfile]);
  // A detail that cannot be read is not opened; its failure shows in the banner, each time.
  useEffect(() => {
    if (detailRead.isError && detailRead.data === undefined) {
      setError(errorText(detailRead.error));
      setDetailOpen(false);
    }
  }, [detailRead.isError, detailRead.data, detailRead.error, detailRead.errorUpdatedAt]);
  const detailAgain = useRef({ id: detailId, refetch: detailRead.refetch, failed: detailRead.isError });
  detailAgain.current = { id: detailId, refetch: detailRead.refetch, failed: detailRead.isError };

  const changeFilters = (changes: Partial<PersonFilters>): void => {
    setFilters((current) => ({ ...current, ...changes }));
    setPage(1);
  };

  const openForm = useCallback((personId: number | null): void => {
    setForm((current) => ({ open: true, personId, key: current.key + 1 }));
  }, []);

  const openDetail = useCallback((id: number): void => {
    // The same person asked for again after a failed read is read again.
    const { id: shown, refetch, failed } = detailAgain.current;
    if (shown === id && failed) void refetch();
    setDetailId(id);
    setDetailOpen(true);
  }, []);

  const closeDetail = (): void => {
    setDetailOpen(false);
    if (new URLSearchParams(window.location.search).has('person')) window.history.replaceState(window.history.state, '', '/persons');
  };

  // The address asks for a panel, a filter, a new person or a person's detail.
  const openedPersons = useRef(new Set<number>());
  const searchRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const follow = (): void => {
      if (window.location.pathname !== '/persons') return;
      const address = readPersonsAddress(window.location.search);
      if (address.manage !== null) setManagePanel(address.manage);
      setFilters((current) => (current.staleOnly === address.staleOnly ? current : { ...current, staleOnly: address.staleOnly }));
      if (address.newPerson) {
        window.history.replaceState(window.history.state, '', '/persons');
        openForm(null);
      }
      if (address.personId !== null && !openedPersons.current.has(address.personId)) {
        openedPersons.current.add(address.personId);
        openDetail(address.personId);
      }
    };
    follow();
    window.addEventListener('popstate', follow);
    return () => window.removeEventListener('popstate', follow);
  }, [openForm, openDetail]);

  const toggleSelected = (id: number): void =>
    setSelection((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const pageIds = list.items.map((person) => person.id);
  const wholePageSelected = pageIds.length > 0 && pageIds.every((id) => selection.has(id));
  const selectPage = (): void =>
    setSelection((current) => {
      const next = new Set(current);
      for (const id of pageIds) {
        if (wholePageSelected) next.delete(id);
        else next.add(id);
      }
      return next;
    });

  const chosenOrganization = organizations.find((organization) => String(organization.id) === filters.organizationId);
  const [first, last] = shownRange(page, size, list.total);

  const headerButtons: Array<{ label: string; icon: typeof Building2; run: () => void; primary?: boolean }> = [
    { label: '组织管理', icon: Building2, run: () => setManagePanel('organizations') },
    { label: '标签管理', icon: Tags, run: () => setManagePanel('tags') },
    { label: '关系类型', icon: Link2, run: () => setManagePanel('relationships') },
    { label: '导入通讯录', icon: Download, run: contactsImport.openDialog },
    { label: '添加人物', icon: UserPlus, run: () => openForm(null), primary: true },
  ];

  return (
    <div className="flex h-full flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-ink-950">相识</h1>
        <div className="flex flex-wrap gap-2">
          {headerButtons.map(({ label, icon: Icon, run, primary }) => (
            <button
              key={label}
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

      <div className="flex flex-wrap items-center gap-2">
        <label className="relative flex min-w-[16rem] flex-1 items-center">
          <Search size={15} className="pointer-events-none absolute left-3 text-ink-400" aria-hidden="true" />
          <input
            ref={searchRef}
            type="text"
            className="app-input w-full !pl-9 !pr-9"
            placeholder="搜索姓名、昵称、手机、微信、邮箱、备注"
            value={filters.q}
            onChange={(event) => changeFilters({ q: event.target.value })}
          />
          {filters.q !== '' && (
            <button
              type="button"
              aria-label="清空搜索"
              title="清空搜索"
              className="absolute right-2 flex h-6 w-6 items-center justify-center rounded-full text-ink-500 hover:bg-paper-150"
              onClick={() => {
                changeFilters({ q: '' });
                searchRef.current?.focus();
              }}
            >
              <X size={14} aria-hidden="true" />
            </button>
          )}
        </label>
        <select aria-label="全部组织" className="app-input w-40" value={filters.organizationId} onChange={(event) => changeFilters({ organizationId: event.target.value })}>
          <Choice value="">全部组织</Choice>
          {organizations.map((organization) => (
            <RecordChoice key={organization.id} value={String(organization.id)} text={organization.name} />
          ))}
        </select>
        <select aria-label="全部重要度" className="app-input w-36" value={filters.minImportance} onChange={(event) => changeFilters({ minImportance: event.target.value })}>
          <Choice value="">全部重要度</Choice>
          {IMPORTANCE_CHOICES.map((level) => (
            <Choice key={level} value={level}>
              {`重要度 ≥ ${level}`}
            </Choice>
          ))}
        </select>
        <select aria-label="全部标签" className="app-input w-36" value={filters.tagId} onChange={(event) => changeFilters({ tagId: event.target.value })}>
          <Choice value="">全部标签</Choice>
          {tags.map((tag) => (
            <RecordChoice key={tag.id} value={String(tag.id)} text={tag.name} />
          ))}
        </select>
        <input className="app-input w-32" placeholder="城市筛选" value={filters.city} onChange={(event) => changeFilters({ city: event.target.value })} />
      </div>

      <div className="flex flex-wrap items-center gap-2 text-sm text-ink-500">
        <span data-testid="person-count">
          {`当前共 ${list.total} 位人物`}
          {chosenOrganization !== undefined && <LabelValue label="，组织：" value={<RecordText text={chosenOrganization.name} />} />}
        </span>
        {filters.staleOnly && (
          <span className="inline-flex items-center gap-1 rounded-full bg-amber-50 px-2.5 py-0.5 text-xs text-amber-800">
            近期未联系
            <button
              type="button"
              aria-label="×"
              className="rounded-full hover:bg-amber-100"
              onClick={() => {
                changeFilters({ staleOnly: false });
                window.history.replaceState(window.history.state, '', '/persons');
              }}
            >
              <X size={12} aria-hidden="true" />
            </button>
          </span>
        )}
      </div>
      {error !== null && (
        <p role="alert" className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">
          {error}
        </p>
      )}
      {bulkFailures !== null && (
        <p role="alert" className="rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
          {bulkFailures}
        </p>
      )}
      {success !== null && <p className="rounded-xl border border-emerald-200 bg-emerald-50 px-3 py-2 text-sm text-emerald-800">{success}</p>}

      <div className="flex flex-wrap items-center gap-2 text-sm">
        <button type="button" className="app-button-ghost h-8 px-2.5 text-sm" onClick={selectPage} disabled={pageIds.length === 0}>
          选择当前页
        </button>
        <span className="text-ink-500">{`已选择 ${selection.size} 位`}</span>
        {selection.size > 0 && (
          <button type="button" className="app-button-ghost h-8 px-2.5 text-sm" onClick={() => setSelection(new Set())}>
            清空
          </button>
        )}
        <button type="button" className="app-button-secondary h-8 px-3 text-sm" disabled={selection.size === 0} onClick={() => setBulkOpen(true)}>
          批量修改
        </button>
      </div>

      <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto pb-2" data-testid="person-list">
        {list.loading && list.items.length === 0 && <p className="py-6 text-center text-sm text-ink-500">正在加载人物</p>}
        {!list.loading && list.items.length === 0 && (
          <div className="flex flex-col items-center gap-3 py-12 text-sm text-ink-500">
            {hasFilters(filters) ? (
              <p>没有符合条件的人物</p>
            ) : (
              <>
                <p>还没有人物</p>
                <button type="button" className="app-button-primary inline-flex h-9 items-center gap-1.5 px-3 text-sm" onClick={() => openForm(null)}>
                  <UserPlus size={14} aria-hidden="true" />
                  添加人物
                </button>
              </>
            )}
          </div>
        )}
        {list.items.map((person) => (
          <PersonRow
            key={person.id}
            person={person}
            open={detailOpen && detail?.person.id === person.id}
            selected={selection.has(person.id)}
            onOpen={() => openDetail(person.id)}
            onToggleSelect={() => toggleSelected(person.id)}
            onEdit={() => openForm(person.id)}
            onDelete={() => setDeleting({ id: person.id, name: person.name })}
          />
        ))}
      </div>

      {list.total > 0 && (
        <div className="flex flex-wrap items-center justify-between gap-3 border-t border-paper-200 pt-3 text-sm text-ink-500">
          <span>{`显示 ${first}-${last}，共 ${list.total} 人`}</span>
          <div className="flex items-center gap-1">
            <button type="button" className="app-button-ghost inline-flex h-8 items-center gap-1 px-2 text-sm" disabled={page <= 1} onClick={() => setPage(page - 1)}>
              <ChevronLeft size={14} aria-hidden="true" />
              上一页
            </button>
            {pageWindow(page, count).map((number) => (
              <button
                key={number}
                type="button"
                aria-current={number === page ? 'page' : undefined}
                className={`h-8 min-w-[2rem] rounded-lg px-2 text-sm ${number === page ? 'bg-moss-600 text-white' : 'hover:bg-paper-150'}`}
                onClick={() => setPage(number)}
              >
                {number}
              </button>
            ))}
            <button type="button" className="app-button-ghost inline-flex h-8 items-center gap-1 px-2 text-sm" disabled={page >= count} onClick={() => setPage(page + 1)}>
              下一页
              <ChevronRight size={14} aria-hidden="true" />
            </button>
          </div>
          <label className="flex items-center gap-2">
            每页
            <select
              className="app-input h-8 w-20 py-0"
              value={String(size)}
              onChange={(event) => {
                setSize(Number(event.target.value));
                setPage(1);
              }}
            >
              {PAGE_SIZES.map((choice) => (
                <Choice key={choice} value={String(choice)}>
                  {choice}
                </Choice>
              ))}
            </select>
          </label>
        </div>
      )}

      <PersonFormDialog
        key={form.key}
        open={form.open}
        personId={form.personId}
        organizations={organizations}
        tags={tags}
        relationshipTypes={choices}
        recordedTypes={recordedTypes}
        onOrganizationCreated={(organization) => setCreatedOrganizations((current) => [createdNow(organization), ...current])}
        onTagCreated={(tag) => setCreatedTags((current) => [createdNow(tag), ...current])}
        onClose={() => setForm((current) => ({ ...current, open: false }))}
        onSaved={() => setForm((current) => ({ ...current, open: false }))}
      />
      <PersonDetailDialog
        profile={detail}
        open={detailOpen && detail !== null}
        onClose={closeDetail}
        onEdit={() => {
          const id = detail?.person.id;
          closeDetail();
          if (id !== undefined) openForm(id);
        }}
        onOpenOrganization={setOpenOrganizationId}
        onOpenTag={setOpenTagId}
      />
      <OrganizationDetail organizationId={openOrganizationId} open={openOrganizationId !== null} onClose={() => setOpenOrganizationId(null)} />
      <TagDetail tagId={openTagId} open={openTagId !== null} onClose={() => setOpenTagId(null)} />
      <DeletePersonDialog
        person={deleting}
        onClose={() => setDeleting(null)}
        onDeleted={(id) => {
          setSelectedPerson(null);
          setSelectedProfile(null);
          setSelection((current) => {
            const next = new Set(current);
            next.delete(id);
            return next;
          });
          setDetailOpen(false);
          setDeleting(null);
        }}
      />
      <BulkDialog
        open={bulkOpen}
        personIds={[...selection]}
        organizations={organizations}
        tags={tags}
        relationshipTypes={choices}
        recordedTypes={recordedTypes}
        onClose={() => setBulkOpen(false)}
        onDone={(message, failures) => {
          setBulkOpen(false);
          setSelection(new Set());
          setSuccess(message);
          setBulkFailures(failures.length > 0 ? `${failures.length} 条关系未能建立：${[...new Set(failures)].join('；')}` : null);
        }}
      />
      <ManagementModal
        panel={managePanel}
        organizations={organizations}
        tags={tags}
        onClose={() => setManagePanel(null)}
        onOrganizationCreated={(organization) => setCreatedOrganizations((current) => [createdNow(organization), ...current])}
        onTagCreated={(tag) => setCreatedTags((current) => [createdNow(tag), ...current])}
        relationshipTypes={relationshipTypes}
        saving={referenceSaving}
        onSavingChange={setReferenceSaving}
      />
      <ContactsImportDialog {...contactsImport} />
    </div>
  );
}
