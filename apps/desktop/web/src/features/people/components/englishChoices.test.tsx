import { screen, waitFor, within } from '@testing-library/react';
import i18next from 'i18next';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { ContactsImportDialog, type ContactsImportDialogProps } from './ContactsImportDialog';
import { PersonFormDialog } from './PersonFormDialog';
import { RelationshipDialog } from '../../../entities/details';

vi.setConfig({ testTimeout: 20_000 });

const HAN = /[\u3400-\u9fff]/;

describe('choices in English', () => {
  it('translates the relationship directions and keeps the relationship types as written', async () => {
    await i18next.changeLanguage('en');
    installFakeBridge({
      list_relationship_types: { items: [{ id: 1, name: '朋友', sort_order: 100, created_at: '', updated_at: '' }], total: 1, limit: 300, offset: 0 },
      list_persons: { items: [], total: 0, limit: 200, offset: 0 },
    });
    renderWithQuery(<RelationshipDialog open sourcePersonId={1} onClose={() => undefined} onSuccess={() => undefined} onError={() => undefined} />);
    const dialog = screen.getByTestId('relationship-dialog');
    await waitFor(() => expect(within(dialog).getAllByRole('option')[0]?.textContent).toBe('朋友'));
    const [types, directions] = within(dialog).getAllByRole('combobox') as HTMLSelectElement[];
    expect(Array.from(types?.options ?? []).map((option) => option.textContent)).toEqual(['朋友']);
    const directionTexts = Array.from(directions?.options ?? []).map((option) => option.textContent ?? '');
    expect(directionTexts).toHaveLength(3);
    expect(directionTexts.filter((text) => HAN.test(text))).toEqual([]);
  });

  it('translates the import actions', async () => {
    await i18next.changeLanguage('en');
    installFakeBridge({});
    const candidate = { temp_id: 'a', name: '家人', default_action: 'create', selected: true, action: 'create' };
    renderWithQuery(
      <ContactsImportDialog
        open
        candidates={[candidate as unknown as ContactsImportDialogProps['candidates'][number]]}
        warnings={[]}
        error={null}
        saving={false}
        relationshipType=""
        source=""
        tags=""
        onRelationshipTypeChange={() => undefined}
        onSourceChange={() => undefined}
        onTagsChange={() => undefined}
        onRead={() => undefined}
        onApply={() => undefined}
        onSelectedChange={() => undefined}
        onActionChange={() => undefined}
        onSelectAll={() => undefined}
        onInvert={() => undefined}
        close={() => undefined}
      />,
    );
    const action = (await screen.findAllByRole('combobox')).find((select) => (select as HTMLSelectElement).options.length === 3) as HTMLSelectElement;
    const texts = Array.from(action.options).map((option) => option.textContent ?? '');
    expect(texts.filter((text) => HAN.test(text))).toEqual([]);
    expect(screen.getByText('家人').closest('[translate="no"]')).not.toBeNull();
  });

  it('reads the page’s own relationship type defaults in English and a recorded type as written', async () => {
    await i18next.changeLanguage('en');
    installFakeBridge({});
    renderWithQuery(
      <PersonFormDialog
        open
        personId={null}
        organizations={[]}
        tags={[]}
        relationshipTypes={['朋友', '认识']}
        recordedTypes={['朋友']}
        onOrganizationCreated={() => undefined}
        onTagCreated={() => undefined}
        onClose={() => undefined}
        onSaved={() => undefined}
      />,
    );
    const options = (await screen.findAllByRole('option')).map((option) => option.textContent ?? '');
    expect(options).toContain('朋友');
    expect(options.filter((text) => HAN.test(text) && text !== '朋友')).toEqual([]);
  });
});
