/** Native domain name → query key; names not listed pass unchanged. */
export const DOMAIN_QUERY_KEYS: Readonly<Record<string, string>> = {
  people: 'persons',
  persons: 'persons',
  organizations: 'organizations',
  tags: 'tags',
  'relationship-types': 'relationship-types',
  relationships: 'relationships',
  interactions: 'interactions',
  reminders: 'reminders',
  projects: 'projects',
  archives: 'archives',
  profile: 'profile',
};

/** The distinct, non-empty query keys for a list of domain names, in first-seen order. */
export function queryKeysForDomains(domains: readonly unknown[]): string[] {
  const keys: string[] = [];
  for (const domain of domains) {
    if (typeof domain !== 'string') continue;
    const key = DOMAIN_QUERY_KEYS[domain] ?? domain;
    if (key !== '' && !keys.includes(key)) keys.push(key);
  }
  return keys;
}

export const PENDING_OPERATIONS_QUERY_KEY = 'pending-operations';
