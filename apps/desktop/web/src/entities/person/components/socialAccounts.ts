import type { SocialAccount } from '../api/types';

export type { SocialAccount };

export interface SocialPlatform {
  value: string;
  label: string;
}

export const socialPlatforms: readonly SocialPlatform[] = [
  { value: 'wechat', label: '微信' },
  { value: 'whatsapp', label: 'WhatsApp' },
  { value: 'telegram', label: 'Telegram' },
  { value: 'wecom', label: '企业微信' },
  { value: 'dingtalk', label: '钉钉' },
  { value: 'feishu', label: '飞书' },
  { value: 'x', label: 'X' },
  { value: 'linkedin', label: 'LinkedIn' },
  { value: 'facebook', label: 'Facebook' },
  { value: 'instagram', label: 'Instagram' },
  { value: 'other', label: '其他' },
];

export interface LegacyAccountFields {
  wechat?: string | null;
  telegram?: string | null;
  whatsapp?: string | null;
}

const LEGACY_PLATFORMS = ['wechat', 'telegram', 'whatsapp'] as const;

export function platformLabel(platform: string): string {
  return socialPlatforms.find((entry) => entry.value === platform)?.label ?? platform;
}

/** The caption of an account: its own label, else its platform's name. */
export function accountLabel(account: SocialAccount): string {
  const own = account.label?.trim() ?? '';
  return own !== '' ? own : platformLabel(account.platform);
}

/** Trimmed, the platform lower-cased, the label kept only when not blank; null when unusable. */
export function normalizeSocialAccount(account: SocialAccount): SocialAccount | null {
  const platform = account.platform.trim().toLowerCase();
  const text = account.account.trim();
  if (platform === '' || text === '') return null;
  const label = account.label?.trim() ?? '';
  return label === '' ? { platform, account: text } : { platform, account: text, label };
}

/**
 * The accounts to show: the list normalized and without repeats (same platform, same account
 * regardless of letter case; the first is kept), then the older single-value fields for a
 * platform the list does not have.
 */
export function mergeSocialAccounts(
  accounts: readonly SocialAccount[] | null | undefined,
  legacy: LegacyAccountFields = {},
): SocialAccount[] {
  const merged: SocialAccount[] = [];
  const seen = new Set<string>();
  for (const raw of accounts ?? []) {
    const account = normalizeSocialAccount(raw);
    if (account === null) continue;
    const key = `${account.platform}\u0000${account.account.toLowerCase()}`;
    if (seen.has(key)) continue;
    seen.add(key);
    merged.push(account);
  }
  for (const platform of LEGACY_PLATFORMS) {
    const value = legacy[platform]?.trim() ?? '';
    if (value === '' || merged.some((account) => account.platform === platform)) continue;
    merged.push({ platform, account: value });
  }
  return merged;
}

/** The older single-value fields as the first account of each of their platforms. */
export function legacyFieldsFromAccounts(accounts: readonly SocialAccount[]): LegacyAccountFields {
  const fields: LegacyAccountFields = {};
  for (const platform of LEGACY_PLATFORMS) {
    const first = accounts.find((account) => account.platform.trim().toLowerCase() === platform);
    const value = first?.account.trim() ?? '';
    if (value !== '') fields[platform] = value;
  }
  return fields;
}
