import { screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { PersonView } from '../../../entities/person';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { PersonRow } from './PersonRow';

function storedPerson(): PersonView {
  return {
    id: 5, entity_id: 'e-5', name: '林小雨', avatar: null, nickname: null, phone: null, wechat: null, email: null, telegram: null,
    whatsapp: null, social_accounts: [], city: null, organization_id: null, title: null, relationship_type: '家人', is_starred: false,
    importance: 3, last_contact_at: null, next_follow_up_at: null, created_at: null, updated_at: null, organization: null, tags: [],
    closeness: 3, trust_level: 3, source: null, notes: null, preferences: null, cautions: null, birthday: null, anniversary: null, tag_ids: [],
  } as PersonView;
}

describe('a person row', () => {
  it('shows a bidirectional control inside a name as a visible mark, untranslated', () => {
    installFakeBridge({});
    const person = { ...storedPerson(), name: '林\u202Eexe.txt', relationship_type: '家人' };
    renderWithQuery(
      <PersonRow person={person} open={false} selected={false} onOpen={() => undefined} onToggleSelect={() => undefined} onEdit={() => undefined} onDelete={() => undefined} />,
    );
    const name = screen.getByText('林⟦RLO⟧exe.txt');
    expect(name.closest('[translate="no"]')).not.toBeNull();
    expect(document.body.textContent).not.toContain('\u202E');
  });
});
