// Addresses that may leave the page through the desktop's opener, and the opener itself.
// Anything that fails these rules is copied by the caller instead of opened.
import { desktopBridge } from '../bridge/desktopBridge';

const PHONE_CHARACTERS = /^[0-9\s+\-().]+$/;
const PLAIN_ADDRESS = /^[^\s?&#%,@]+@[^\s?&#%,@]+$/;

/** "tel:" and the number without white space, when the number holds only dialling characters. */
export function telHref(phone: string): string | null {
  const text = phone.trim();
  if (!PHONE_CHARACTERS.test(text) || !/[0-9]/.test(text)) return null;
  return `tel:${text.replace(/\s+/g, '')}`;
}

/** "mailto:" and the address, when it is one plain address with nothing that adds headers. */
export function mailtoHref(email: string): string | null {
  const text = email.trim();
  return PLAIN_ADDRESS.test(text) ? `mailto:${text}` : null;
}

/** True for a text that starts with a web scheme, plain or secure, in any letter case. */
export function isWebAddress(text: string): boolean {
  return /^https?:\/\//i.test(text.trim());
}

/** The parsed web address, or null when it is none or does not parse. */
export function parseWebAddress(text: string): URL | null {
  if (!isWebAddress(text)) return null;
  try {
    const url = new URL(text.trim());
    return (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname !== '' ? url : null;
  } catch {
    return null;
  }
}

/** A website as an http or https address; "https://" is put in front of a text without a scheme. */
export function websiteHref(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === '' || /\s/.test(trimmed)) return null;
  if (/^[a-z][a-z0-9+.-]*:/i.test(trimmed) && !isWebAddress(trimmed)) return null;
  const url = parseWebAddress(isWebAddress(trimmed) ? trimmed : `https://${trimmed}`);
  return url === null ? null : url.href;
}

/** Hands an address to the desktop's opener; false when it refused or there is no desktop. */
export async function openExternal(url: string): Promise<boolean> {
  const bridge = desktopBridge();
  if (bridge === null) return false;
  try {
    await bridge.openUrl(url);
    return true;
  } catch {
    return false;
  }
}
