import { useState } from 'react';
import { SideDrawer } from '../../../shell/ui/SideDrawer';
import { OrganizationDetail, PersonProfilePanel, TagDetail, openPersonInteractions } from '../../../entities/details';
import { PersonArchivePanel } from '../../../entities/records';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import type { PersonDrawer } from '../hooks/usePersonDrawer';
import { QuickPersonEdit } from './QuickPersonEdit';

/** A person's profile beside the day, and what it opens: a quick edit, an organization, a tag. */
export function TodayPersonDrawer({ drawer }: { drawer: PersonDrawer }): JSX.Element {
  const [quickEdit, setQuickEdit] = useState<number | null>(null);
  const [organizationId, setOrganizationId] = useState<number | null>(null);
  const [tagId, setTagId] = useState<number | null>(null);
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  const profile = drawer.read.data ?? null;
  return (
    <>
      <SideDrawer open={drawer.open} title={profile?.person.name ?? ''} onClose={drawer.close}>
        {profile !== null && (
          <div className="space-y-3">
            <div className="flex justify-end">
              <button type="button" className="app-button-secondary !h-8 text-xs" onClick={() => setQuickEdit(profile.person.id)}>
                编辑
              </button>
            </div>
            <PersonProfilePanel
              profile={profile}
              onOpenOrganization={setOrganizationId}
              onOpenTag={setTagId}
              onRefresh={() => void drawer.read.refetch()}
              archivesPanel={<PersonArchivePanel personId={profile.person.id} archives={profile.archives} onRefresh={() => undefined} />}
              onOpenRelationships={() => {
                drawer.close();
                navigateToGraphFocus(profile.person.entity_id !== '' ? profile.person.entity_id : `person-${profile.person.id}`, 1);
              }}
              onOpenInteractions={() => {
                drawer.close();
                openPersonInteractions(profile.person.id);
              }}
            />
          </div>
        )}
      </SideDrawer>
      <OrganizationDetail organizationId={organizationId} open={organizationId !== null} onClose={() => setOrganizationId(null)} />
      <TagDetail tagId={tagId} open={tagId !== null} onClose={() => setTagId(null)} />
      <QuickPersonEdit personId={quickEdit} onClose={() => setQuickEdit(null)} onSaved={() => setQuickEdit(null)} />
    </>
  );
}
