import { describe, expect, it } from 'vitest';
import { readPersonsAddress } from './personsAddress';

describe('readPersonsAddress', () => {
  it.each([
    ['', { manage: null, staleOnly: false, newPerson: false, personId: null, organizationId: null }],
    ['?manage=tags&focus=stale', { manage: 'tags', staleOnly: true, newPerson: false, personId: null, organizationId: null }],
    ['?manage=people&focus=recent', { manage: null, staleOnly: false, newPerson: false, personId: null, organizationId: null }],
    ['?new=true', { manage: null, staleOnly: false, newPerson: true, personId: null, organizationId: null }],
    ['?new=1&person=12', { manage: null, staleOnly: false, newPerson: false, personId: 12, organizationId: null }],
    ['?person=0', { manage: null, staleOnly: false, newPerson: false, personId: null, organizationId: null }],
    ['?person=-3', { manage: null, staleOnly: false, newPerson: false, personId: null, organizationId: null }],
    ['?person=1e3', { manage: null, staleOnly: false, newPerson: false, personId: null, organizationId: null }],
    ['?organization=5', { manage: null, staleOnly: false, newPerson: false, personId: null, organizationId: 5 }],
    ['?manage=organizations&organization=x', { manage: 'organizations', staleOnly: false, newPerson: false, personId: null, organizationId: null }],
    ['?person=99999999999999999999', { manage: null, staleOnly: false, newPerson: false, personId: null, organizationId: null }],
  ])('%s', (search, expected) => {
    expect(readPersonsAddress(search)).toEqual(expected);
  });
});
