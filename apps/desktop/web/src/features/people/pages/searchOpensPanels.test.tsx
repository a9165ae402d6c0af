import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { GlobalSearch } from '../../../shell/layout/GlobalSearch';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { openAddress } from '../../../shell/navigation/openAddress';
import { PersonsPage } from './PersonsPage';
import { TagsPage } from './TagsPage';

// These render whole screens; a busy machine must not turn slowness into a failure.
vi.setConfig({ testTimeout: 20_000 });

const EMPTY_PAGE = { items: [], total: 0, limit: 200, offset: 0 };
const ORGANIZATION = { id: 21, name: '星火工作室', type: null, industry: '出版', region: null, address: null, website: null, notes: null, created_at: '', updated_at: '' };
const TAG = { id: 41, name: '星友', color: '#3584e4', description: '一起看星星', created_at: '', updated_at: '' };

function install() {
  return installFakeBridge({
    list_persons: EMPTY_PAGE,
    list_interactions: EMPTY_PAGE,
    list_relationship_types: EMPTY_PAGE,
    list_organizations: { items: [ORGANIZATION], total: 1, limit: 5, offset: 0 },
    list_tags: { items: [TAG], total: 1, limit: 5, offset: 0 },
    get_organization_profile: { organization: ORGANIZATION, people: [], projects: [], stats: { people_count: 0, project_count: 0 } },
    get_tag_profile: {
      tag: TAG,
      people: [],
      projects: [],
      organizations: [],
      relationships: [],
      stats: { people_count: 0, project_count: 0, organization_count: 0, relationship_count: 0 },
    },
  });
}

/** The top bar's search above the page of the active route, as the frame shows them. */
function Frame(): JSX.Element {
  const [text, setText] = useState('');
  const route = useNavigationStore((state) => state.activeRoute);
  return (
    <>
      <GlobalSearch value={text} onChange={setText} />
      {route === 'persons' && <PersonsPage />}
      {route === 'tags' && <TagsPage />}
    </>
  );
}

async function choose(text: string, option: string): Promise<void> {
  const field = screen.getByRole('combobox');
  field.focus();
  fireEvent.change(field, { target: { value: text } });
  const list = await screen.findByRole('listbox');
  fireEvent.click(await within(list).findByText(option));
}

function address(): string {
  return `${window.location.pathname}${window.location.search}`;
}

beforeEach(() => {
  window.history.replaceState(null, '', '/today');
  useNavigationStore.setState({ activeRoute: 'today' });
});

describe('the top bar search opens a record’s own detail panel', () => {
  it('an organization: its detail over the people page; closing it leaves the people page', async () => {
    const bridge = install();
    renderWithQuery(<Frame />);
    await choose('星', '星火工作室');
    expect(address()).toBe('/persons?organization=21');
    const panel = await screen.findByRole('dialog', { name: '星火工作室' });
    expect(await within(panel).findByTestId('organization-header')).toBeTruthy();
    expect(bridge.calls.some((call) => call.name === 'get_organization_profile' && call.args['id'] === 21)).toBe(true);
    // The management window stays shut: the detail is the organization's own.
    expect(screen.queryByRole('dialog', { name: '组织管理' })).toBeNull();
    fireEvent.click(within(panel).getByRole('button', { name: '关闭' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: '星火工作室' })).toBeNull());
    expect(address()).toBe('/persons');
  });

  it('a tag: its detail over the tags page; closing it leaves the tags page', async () => {
    const bridge = install();
    renderWithQuery(<Frame />);
    await choose('星', '星友');
    expect(address()).toBe('/tags?tag=41');
    const panel = await screen.findByRole('dialog', { name: '星友' });
    expect(await within(panel).findByText('一起看星星')).toBeTruthy();
    expect(bridge.calls.some((call) => call.name === 'get_tag_profile' && call.args['id'] === 41)).toBe(true);
    fireEvent.click(within(panel).getByRole('button', { name: '关闭' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: '星友' })).toBeNull());
    expect(address()).toBe('/tags');
  });

  it('a page already open follows a new address to another record', async () => {
    install();
    window.history.replaceState(null, '', '/tags');
    useNavigationStore.setState({ activeRoute: 'tags' });
    renderWithQuery(<Frame />);
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => openAddress('/tags?tag=41'));
    expect(await screen.findByRole('dialog', { name: '星友' })).toBeTruthy();
  });
});
