import { parseWebAddress, isWebAddress } from '../../../shell/ui/externalLinks';
import type { SocialAccount } from './socialAccounts';

/** What a contact button does with its account: open an address, or copy the text. */
export type ContactAction = { kind: 'open'; url: string } | { kind: 'copy'; text: string };

interface ProfilePlatform {
  hosts: readonly string[];
  profile: (handle: string) => string;
}

const PROFILE_PLATFORMS: Readonly<Record<string, ProfilePlatform>> = {
  telegram: { hosts: ['t.me', 'telegram.me', 'telegram.dog'], profile: (h) => `https://t.me/${h}` },
  x: { hosts: ['x.com', 'twitter.com', 'mobile.twitter.com'], profile: (h) => `https://x.com/${h}` },
  linkedin: { hosts: ['linkedin.com', 'lnkd.in'], profile: (h) => `https://www.linkedin.com/in/${h}` },
  facebook: { hosts: ['facebook.com', 'm.facebook.com', 'fb.com', 'fb.me'], profile: (h) => `https://www.facebook.com/${h}` },
  instagram: { hosts: ['instagram.com', 'instagr.am'], profile: (h) => `https://www.instagram.com/${h}` },
};

const WHATSAPP_HOSTS = ['wa.me', 'api.whatsapp.com', 'chat.whatsapp.com', 'whatsapp.com'];

const HANDLE = /^[A-Za-z0-9_.-]+$/;

function hostOf(url: URL): string {
  return url.hostname.toLowerCase().replace(/^www\./, '');
}

/** A web address kept only when it points at one of the platform's own hosts. */
function ownWebAddress(text: string, hosts: readonly string[]): ContactAction {
  const url = parseWebAddress(text);
  if (url !== null && hosts.includes(hostOf(url))) return { kind: 'open', url: url.href };
  return { kind: 'copy', text };
}

/** The action of an account's button, by its platform. */
export function accountAction(account: SocialAccount): ContactAction {
  const text = account.account.trim();
  const copy: ContactAction = { kind: 'copy', text };
  if (account.platform === 'whatsapp') {
    if (isWebAddress(text)) return ownWebAddress(text, WHATSAPP_HOSTS);
    const digits = text.replace(/\D/g, '');
    return digits === '' ? copy : { kind: 'open', url: `https://wa.me/${digits}` };
  }
  const platform = PROFILE_PLATFORMS[account.platform];
  if (platform !== undefined) {
    if (isWebAddress(text)) return ownWebAddress(text, platform.hosts);
    const handle = text.startsWith('@') ? text.slice(1) : text;
    return HANDLE.test(handle) ? { kind: 'open', url: platform.profile(encodeURIComponent(handle)) } : copy;
  }
  if (account.platform === 'other') {
    const url = parseWebAddress(text);
    return url === null ? copy : { kind: 'open', url: url.href };
  }
  return copy;
}
