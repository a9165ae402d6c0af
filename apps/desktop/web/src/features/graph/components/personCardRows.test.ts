import { describe, expect, it } from 'vitest';
import type { PersonProfile, PersonView } from '../../../shell/bridge/generated/commands';
import { cardBirthday, personCardRows } from './personCardRows';

function profile(person: Partial<PersonView>, organization: string | null = null): PersonProfile {
  return {
    person: { name: 'Ada', phone: null, email: null, title: null, city: null, relationship_type: null, last_contact_at: null, birthday: null, preferences: null, cautions: null, organization: null, ...person } as PersonView,
    organization: organization === null ? null : ({ id: 5, name: organization } as PersonProfile['organization']),
  } as PersonProfile;
}

describe('personCardRows', () => {
  it('shows nothing for a person without any of the facts', () => {
    expect(personCardRows(profile({ phone: '  ', email: '' }), 'en-US')).toEqual([]);
  });

  it('shows the first five of nine facts', () => {
    const rows = personCardRows(
      profile(
        {
          phone: '123',
          email: 'a@b.c',
          title: 'Engineer',
          city: 'Berlin',
          relationship_type: '朋友',
          last_contact_at: '2024-05-01T10:00:00Z',
          birthday: '1990-03-15',
          preferences: 'tea',
          cautions: 'none',
        },
        'Acme',
      ),
      'en-US',
    );
    expect(rows).toEqual([
      { label: '电话', value: '123' },
      { label: '邮箱', value: 'a@b.c' },
      { label: '职业', value: 'Engineer · Acme' },
      { label: '地点', value: 'Berlin' },
      { label: '关系', value: '朋友' },
    ]);
  });

  it.each([
    [{ title: 'Engineer' }, null, 'Engineer'],
    [{}, 'Acme', 'Acme'],
  ])('joins only the filled parts of the occupation (%j, %s)', (person, organization, value) => {
    expect(personCardRows(profile(person, organization), 'en-US')).toEqual([{ label: '职业', value }]);
  });

  it('writes the last contact as a numeric date and the birthday as month and day', () => {
    const rows = personCardRows(profile({ last_contact_at: '2024-05-01T10:00:00Z', birthday: '1990-03-15' }), 'en-US');
    expect(rows).toEqual([
      { label: '上次联系', value: '05/01/2024' },
      { label: '生日', value: 'March 15' },
    ]);
  });

  it.each([
    ['03-15', '03-15'],
    ['1990-02-30', '1990-02-30'],
    ['2000-01-01', 'January 1'],
  ])('reads the birthday %s as %s', (text, shown) => {
    expect(cardBirthday(text, 'en-US')).toBe(shown);
  });
});
