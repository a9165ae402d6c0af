import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { importViolation } from '../../scripts/import-rules.mjs';

describe('importViolation', () => {
  it.each([
    // a unit's own files, the frame below everything, the root mounting features
    ['features/settings/hooks/useSettingsWorkspace.ts', 'features/settings/components/settingsText.ts', null],
    ['features/settings/hooks/useSettingsWorkspace.ts', 'shell/ui/pageReload.ts', null],
    ['entities/details/components/TagDetail.tsx', 'entities/details/components/detailParts.tsx', null],
    ['app/App.tsx', 'features/settings/index.ts', null],
    ['app/App.tsx', 'shell/layout/AppLayout.tsx', null],
    ['shell/layout/Sidebar.tsx', 'shell/navigation/routeKeys.ts', null],
    ['main.tsx', 'app/App.tsx', null],
    ['app/App.test.tsx', 'features/people/index.ts', null],
    ['features/settings/components/SettingsDialog.test.tsx', 'app/AppProviders.tsx', null],
    // features and the root build on the entities' public faces, entities on lower entities and the frame
    ['features/settings/hooks/useSettingsWorkspace.ts', 'entities/workspace/index.ts', null],
    ['features/people/pages/PersonsPage.tsx', 'entities/details/index.ts', null],
    ['app/App.tsx', 'entities/records/index.ts', null],
    ['entities/details/components/ProjectDrawer.tsx', 'entities/records/index.ts', null],
    ['entities/records/components/InteractionEditor.tsx', 'entities/person/index.ts', null],
    ['entities/person/api/peopleReads.ts', 'entities/insights/index.ts', null],
    ['entities/person/components/PersonPicker.tsx', 'shell/ui/RecordText.tsx', null],
    // reaching into another feature or entity
    ['features/settings/components/SettingsDialog.tsx', 'features/update/components/UpdatePanel.tsx', 'reaches into'],
    ['app/routePages.tsx', 'features/people/pages/PersonsPage.tsx', 'reaches into'],
    ['app/App.test.tsx', 'features/onboarding/api/onboardingSteps.ts', 'reaches into'],
    ['features/activity/pages/TodayPage.tsx', 'entities/insights/components/HeatmapCalendar.tsx', 'reaches into'],
    ['entities/details/components/ProjectDrawer.tsx', 'entities/records/api/projectReads.ts', 'reaches into'],
    // one feature importing another, tests included
    ['features/people/pages/OwnerProfilePage.tsx', 'features/graph/index.ts', 'a feature imports no other feature'],
    ['features/settings/components/SettingsDialog.tsx', 'features/update/index.ts', 'a feature imports no other feature'],
    ['features/graph/components/graphStyles.test.ts', 'features/people/index.ts', 'a feature imports no other feature'],
    // an entity importing a feature or the root
    ['entities/records/components/SavedDownloadNotice.tsx', 'features/workspace/index.ts', 'an entity imports no feature'],
    ['entities/details/components/organizationScreens.test.tsx', 'features/people/index.ts', 'an entity imports no feature'],
    ['entities/person/api/peopleReads.ts', 'app/queryClient.ts', 'an entity imports nothing of the root'],
    // an entity importing one at or above its own level: no circle between entities
    ['entities/records/components/InteractionEditor.tsx', 'entities/details/index.ts', 'lies below entities/details/'],
    ['entities/person/api/peopleReads.ts', 'entities/records/index.ts', 'lies below entities/records/'],
    ['entities/insights/components/NetworkReport.tsx', 'entities/person/index.ts', 'lies below entities/person/'],
    ['entities/person/index.ts', 'entities/unlisted/index.ts', 'not in ENTITY_ORDER'],
    // the frame outside the root importing a feature or an entity
    ['shell/layout/Sidebar.tsx', 'features/settings/index.ts', 'the frame imports no feature'],
    ['shell/ui/Modal.tsx', 'features/onboarding/index.ts', 'the frame imports no feature'],
    ['shell/ui/SideDrawer.tsx', 'entities/person/index.ts', 'the frame imports no entity'],
    // the root imported from below
    ['shell/layout/Sidebar.tsx', 'app/navigationStore.ts', 'only the entry'],
    ['features/people/pages/PersonsPage.tsx', 'app/App.tsx', 'only the entry'],
  ])('%s → %s', (importer, target, expected) => {
    const reason = importViolation(importer, target);
    if (expected === null) expect(reason).toBeNull();
    else expect(reason).toContain(expected);
  });

  it('holds for every source file of the page', () => {
    const script = join(__dirname, '..', '..', 'scripts', 'check-imports.mjs');
    expect(() => execFileSync(process.execPath, [script], { stdio: 'pipe' })).not.toThrow();
  }, 60_000);
});
