import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { openAddress } from '../../../shell/navigation/openAddress';
import { PersonsPage } from './PersonsPage';

// These render whole screens; a busy machine must not turn slowness into a failure.
vi.setConfig({ testTimeout: 20_000 });

const EMPTY_PAGE = { items: [], total: 0, limit: 300, offset: 0 };

function install(): void {
  installFakeBridge({ list_persons: EMPTY_PAGE, list_organizations: EMPTY_PAGE, list_tags: EMPTY_PAGE, list_relationship_types: EMPTY_PAGE });
}

/** A control outside the people page, as the page the shortcut was pressed on holds one. */
function outsideButton(): HTMLButtonElement {
  const button = document.createElement('button');
  button.textContent = '别处';
  document.body.appendChild(button);
  return button;
}

async function escapeTheForm(): Promise<void> {
  const form = await screen.findByRole('dialog', { name: '新增人物' });
  await waitFor(() => expect(form.contains(document.activeElement)).toBe(true));
  fireEvent.keyDown(document.body, { key: 'Escape' });
  await waitFor(() => expect(screen.queryByRole('dialog', { name: '新增人物' })).toBeNull());
}

afterEach(() => {
  document.body.querySelectorAll('button').forEach((button) => button.remove());
});

describe('the new-person form opened by its address (the N shortcut)', () => {
  it('gives the focus back on Escape to the control that had it, when that control is still there', async () => {
    install();
    const before = outsideButton();
    before.focus();
    window.history.replaceState(null, '', '/persons');
    useNavigationStore.setState({ activeRoute: 'persons' });
    renderWithQuery(<PersonsPage />);
    act(() => openAddress('/persons?new=true'));
    await escapeTheForm();
    expect(document.activeElement).toBe(before);
  });

  it('gives it to the page’s own add-person button when the page it was pressed on has gone', async () => {
    install();
    const before = outsideButton();
    before.focus();
    // The page the shortcut was pressed on goes away as the people page comes.
    before.remove();
    window.history.replaceState(null, '', '/persons?new=true');
    renderWithQuery(<PersonsPage />);
    await escapeTheForm();
    // The header's, the first of the page.
    expect(document.activeElement).toBe(screen.getAllByRole('button', { name: '添加人物' })[0]);
  });
});
