import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { importViolation } from '../../scripts/import-rules.mjs';

describe('importViolation', () => {
  it.each([
    // a feature's own files, the frame below the root, another feature's index
    ['features/settings/hooks/useSettingsWorkspace.ts', 'features/settings/components/settingsText.ts', null],
    ['features/settings/hooks/useSettingsWorkspace.ts', 'shell/ui/pageReload.ts', null],
    ['features/settings/hooks/useSettingsWorkspace.ts', 'features/workspace/index.ts', null],
    ['shell/app/App.tsx', 'features/settings/index.ts', null],
    ['shell/app/App.tsx', 'shell/layout/AppLayout.tsx', null],
    ['shell/layout/Sidebar.tsx', 'shell/navigation/routeKeys.ts', null],
    ['main.tsx', 'shell/app/App.tsx', null],
    ['shell/app/App.test.tsx', 'features/people/index.ts', null],
    ['features/settings/components/SettingsDialog.test.tsx', 'shell/app/AppProviders.tsx', null],
    // reaching into another feature
    ['features/settings/components/SettingsDialog.tsx', 'features/update/components/UpdatePanel.tsx', 'reaches into'],
    ['shell/app/routePages.tsx', 'features/people/pages/PersonsPage.tsx', 'reaches into'],
    ['shell/app/App.test.tsx', 'features/onboarding/api/onboardingSteps.ts', 'reaches into'],
    // the frame outside the root importing a feature
    ['shell/layout/Sidebar.tsx', 'features/settings/index.ts', 'the frame imports no feature'],
    ['shell/ui/Modal.tsx', 'features/onboarding/index.ts', 'the frame imports no feature'],
    // the root imported from below
    ['shell/layout/Sidebar.tsx', 'shell/app/navigationStore.ts', 'only the entry'],
    ['features/people/pages/PersonsPage.tsx', 'shell/app/App.tsx', 'only the entry'],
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
