import { useCallback, useEffect, useMemo, useState } from 'react';
import { Briefcase, Plus, Search } from 'lucide-react';
import { translateText } from '../../../shell/i18n/language';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import {
  useProjectProfile,
  useProjects,
  deleteProject,
  type ProjectView,
  InteractionEditor,
  ReminderEditor,
  PROJECT_CATEGORIES,
  PROJECT_STATUSES,
} from '../../../entities/records';
import { useDebouncedValue } from '../../../entities/person';
import { editorOutcome } from '../hooks/editorOutcome';
import { OrganizationDetail, TagDetail, ProjectDrawer } from '../../../entities/details';
import { FilterSelect } from '../components/FilterSelect';
import { ProjectCard } from '../components/ProjectCard';
import { ProjectEditor } from '../components/ProjectEditor';
import { WindowedList } from '../components/WindowedList';
import { tidyRecordAddress } from '../../../shell/navigation/openAddress';
import { recordNumberOf } from '../../../shell/navigation/recordNumberOf';

const SEARCH_PAUSE_MS = 180;
const TILE_STATUSES = PROJECT_STATUSES.slice(0, 5);
const NO_PROJECTS: ProjectView[] = [];
/** A first guess of a row of two cards with its gap, in pixels. */
const PROJECT_ROW_ESTIMATE = 190;

/** The projects two by two, as the wide layout shows them side by side. */
export function pairsOf<T>(items: readonly T[]): T[][] {
  const rows: T[][] = [];
  for (let index = 0; index < items.length; index += 2) rows.push(items.slice(index, index + 2));
  return rows;
}

/** The question before a delete; the project's interactions and reminders are left as they are. */
export function projectDeleteQuestion(name: string): string {
  return `确认删除项目「${name}」？沟通记录和提醒都不会改动，它们仍指向这个已删除的项目。`;
}

/** The project number an address asks for, or null when it names none above 0. */
export function projectNumberOf(search: string): number | null {
  return recordNumberOf(search, 'project');
}

export function ProjectsPage(): JSX.Element {
  const { toast, clearToast, showToast, showError } = useToast();
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState('');
  const [category, setCategory] = useState('');
  const [editorOpen, setEditorOpen] = useState(false);
  const [editingId, setEditingId] = useState<number | null>(null);
  const [shown, setShown] = useState<{ id: number; failure: string } | null>(null);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [interactionOpen, setInteractionOpen] = useState(false);
  const [reminderOpen, setReminderOpen] = useState(false);
  const [organizationId, setOrganizationId] = useState<number | null>(null);
  const [tagId, setTagId] = useState<number | null>(null);
  const settledSearch = useDebouncedValue(search, SEARCH_PAUSE_MS);
  const list = useProjects({ q: settledSearch, status, category, limit: 200 });
  const items = list.data?.items ?? NO_PROJECTS;
  const rows = useMemo(() => pairsOf(items), [items]);
  const total = list.data?.total ?? 0;
  const loading = list.isPending;
  const loadError = list.isError ? '项目 / 机会加载失败，请稍后重试。' : '';
  const profileRead = useProjectProfile(shown?.id ?? null);
  const profile = profileRead.data !== undefined && profileRead.data.project.id === shown?.id ? profileRead.data : null;

  const openProject = useCallback((id: number, failure: string) => {
    setShown({ id, failure });
  }, []);

  // The drawer opens once the project was read; a project that cannot be read says why.
  useEffect(() => {
    if (shown === null) return;
    if (profile !== null && !drawerOpen) setDrawerOpen(true);
    if (profileRead.isError && profile === null) {
      showError(profileRead.error, shown.failure);
      setShown(null);
    }
  }, [shown, profile, profileRead.isError, profileRead.error, drawerOpen, showError]);

  useEffect(() => {
    const wanted = projectNumberOf(window.location.search);
    if (wanted === null) return;
    openProject(wanted, '未找到该项目，或当前数据源中不存在。');
  }, [openProject]);

  const closeDrawer = (): void => {
    setDrawerOpen(false);
    setShown(null);
    tidyRecordAddress('/projects', 'project');
  };

  const removeProject = async (): Promise<void> => {
    const project = profile?.project;
    if (project === undefined) return;
    if (!window.confirm(translateText(projectDeleteQuestion(project.name)))) return;
    try {
      await deleteProject(project.id);
      closeDrawer();
      showToast('已删除项目');
    } catch (failure: unknown) {
      showError(failure, '删除项目失败。');
    }
  };

  const firstPerson = profile?.people[0]?.person.id ?? null;
  const firstOrganization = profile?.organizations[0]?.organization.id ?? null;

  return (
    <div className="flex h-full flex-col gap-5" data-testid="projects-page">
      <Toast toast={toast} onClose={clearToast} />
      <header className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold text-ink-950">要事</h1>
        <button
          type="button"
          className="app-button-primary"
          onClick={() => {
            setEditingId(null);
            setEditorOpen(true);
          }}
        >
          <Plus size={16} aria-hidden="true" />
          新增项目
        </button>
      </header>
      {loadError !== '' && <p className="rounded-2xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-700">{loadError}</p>}

      <div className="grid grid-cols-2 gap-3 md:grid-cols-3 xl:grid-cols-6">
        <div className="app-panel px-4 py-3">
          <p className="text-xs text-ink-500">总项目</p>
          <p className="mt-1 text-2xl font-semibold text-ink-950">{total}</p>
        </div>
        {TILE_STATUSES.map(([value, label]) => (
          <div key={value} className="app-panel px-4 py-3">
            <p className="text-xs text-ink-500">{label}</p>
            <p className="mt-1 text-2xl font-semibold text-ink-950">{items.filter((item) => item.status === value).length}</p>
          </div>
        ))}
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <label className="relative min-w-[16rem] flex-1">
          <Search size={15} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-ink-400" aria-hidden="true" />
          <input className="app-input w-full !pl-9" value={search} placeholder="搜索项目名称" onChange={(event) => setSearch(event.target.value)} />
        </label>
        <FilterSelect label="类型" value={category} onChange={setCategory} allLabel="全部类型" choices={PROJECT_CATEGORIES} />
        <FilterSelect label="状态" value={status} onChange={setStatus} allLabel="全部状态" choices={PROJECT_STATUSES} />
      </div>

      {items.length === 0 ? (
        <div className="flex flex-col items-center gap-3 rounded-3xl border border-dashed border-paper-300 px-6 py-12 text-center">
          <Briefcase size={28} className="text-ink-400" aria-hidden="true" />
          <p className="text-sm text-ink-500">{loading ? '正在加载项目' : '还没有项目 / 机会'}</p>
          <button
            type="button"
            className="app-button-secondary"
            onClick={() => {
              setEditingId(null);
              setEditorOpen(true);
            }}
          >
            新建项目
          </button>
        </div>
      ) : (
        // Two cards a row, and only the rows on screen exist: a workspace may hold hundreds.
        <WindowedList
          items={rows}
          rowEstimate={PROJECT_ROW_ESTIMATE}
          itemKey={(row) => row[0]!.id}
          className="flex flex-col gap-4"
          renderItem={(row) => (
            <li className="grid gap-4 lg:grid-cols-2">
              {row.map((project) => (
                <ProjectCard key={project.id} project={project} onOpen={() => void openProject(project.id, '项目详情加载失败。')} />
              ))}
            </li>
          )}
        />
      )}

      <ProjectDrawer
        profile={profile}
        open={drawerOpen}
        onClose={closeDrawer}
        onEdit={() => {
          setEditingId(profile?.project.id ?? null);
          setEditorOpen(true);
        }}
        onDelete={() => void removeProject()}
        onAddInteraction={() => setInteractionOpen(true)}
        onAddReminder={() => setReminderOpen(true)}
        onOpenGraph={() => {
          if (profile !== null) navigateToGraphFocus(`project-${profile.project.id}`, 1);
        }}
        onRefresh={() => undefined}
        onFeedback={(message, tone) => showToast(message, tone)}
        onOpenOrganization={setOrganizationId}
        onOpenTag={setTagId}
      />

      <ProjectEditor
        open={editorOpen}
        project={editingId !== null && profile?.project.id === editingId ? profile.project : null}
        profile={editingId !== null && profile?.project.id === editingId ? profile : null}
        {...editorOutcome(() => setEditorOpen(false), showToast)}
      />
      <InteractionEditor
        open={interactionOpen}
        initialProjectIds={profile !== null ? [profile.project.id] : []}
        initialPersonIds={profile?.people.map((member) => member.person.id) ?? []}
        initialOrganizationIds={profile?.organizations.map((member) => member.organization.id) ?? []}
        {...editorOutcome(() => setInteractionOpen(false), showToast)}
      />
      <ReminderEditor
        open={reminderOpen}
        initialProjectId={profile?.project.id ?? null}
        initialPersonId={firstPerson}
        initialOrganizationId={firstOrganization}
        titleHint={profile !== null ? `跟进：${profile.project.name}` : undefined}
        {...editorOutcome(() => setReminderOpen(false), showToast)}
      />
      <OrganizationDetail
        organizationId={organizationId}
        open={organizationId !== null}
        onClose={() => setOrganizationId(null)}
      />
      <TagDetail tagId={tagId} open={tagId !== null} onClose={() => setTagId(null)} />
    </div>
  );
}
