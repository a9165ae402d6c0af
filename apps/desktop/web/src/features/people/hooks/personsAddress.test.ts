import { describe, expect, it } from 'vitest';
import { readPersonsAddress } from './personsAddress';

describe('readPersonsAddress', () => {
  it.each([
    ['', { manage: null, staleOnly: false, newPerson: false, personId: null }],
    ['?manage=tags&focus=stale', { manage: 'tags', staleOnly: true, newPerson: false, personId: null }],
    ['?manage=people&focus=recent', { manage: null, staleOnly: false, newPerson: false, personId: null }],
    ['?new=true', { manage: null, staleOnly: false, newPerson: true, personId: null }],
    ['?new=1&person=12', { manage: null, staleOnly: false, newPerson: false, personId: 12 }],
    ['?person=0', { manage: null, staleOnly: false, newPerson: false, personId: null }],
    ['?person=-3', { manage: null, staleOnly: false, newPerson: false, personId: null }],
    ['?person=1e3', { manage: null, staleOnly: false, newPerson: false, personId: null }],
    ['?person=99999999999999999999', { manage: null, staleOnly: false, newPerson: false, personId: null }],
  ])('%s', (search, expected) => {
    expect(readPersonsAddress(search)).toEqual(expected);
  });
});
