import { describe, expect, it } from 'vitest';
import { changedPayload, editedFields, takeNewValues, withEdits } from './editedFields';

interface Person {
  name: string;
  phone: string;
  city: string;
  tags: string[];
}

const base: Person = { name: 'Ann', phone: '1', city: 'Oslo', tags: ['a'] };

describe('the save of a form that keeps what its payload leaves out', () => {
  it.each<[string, Partial<Person>, Array<keyof Person>, Partial<Person> | null]>([
    ['nothing edited: nothing is sent', {}, ['name'], null],
    ['an edited field and the required ones', { phone: '2' }, ['name'], { name: 'Ann', phone: '2' }],
    ['an emptied field is sent cleared', { city: '' }, [], { city: '' }],
    ['a list edited', { tags: ['a', 'b'] }, [], { tags: ['a', 'b'] }],
    ['a field typed back to what it was is no edit', { phone: '1' }, ['name'], null],
  ])('%s', (_name, edits, required, expected) => {
    expect(changedPayload(base, { ...base, ...edits }, required)).toEqual(expected);
  });
});

describe('the save of a form whose command erases what its payload leaves out', () => {
  it('sends the record as read again, with only the person\'s edits on top', () => {
    const current = { ...base, phone: '2' };
    const fresh = { ...base, city: 'Bergen', name: 'Anna' };
    expect(withEdits(fresh, base, current)).toEqual({ name: 'Anna', phone: '2', city: 'Bergen', tags: ['a'] });
    expect(withEdits(fresh, base, base)).toBeNull();
  });

  it('takes new values into the fields the person has not edited', () => {
    const current = { ...base, phone: '2' };
    const fresh = { ...base, phone: '9', city: 'Bergen' };
    expect(takeNewValues(fresh, base, current)).toEqual({ ...base, phone: '2', city: 'Bergen' });
    expect(editedFields(base, current)).toEqual(['phone']);
  });
});
