import { desktopBridge } from '../../../shell/bridge';

/**
 * Puts a text on the clipboard: the asynchronous clipboard where the page has it (the app's own
 * scheme counts as a secure context), else a hidden text area and the copy command. Resolves
 * true when one of them took the text.
 */
export async function copyText(text: string): Promise<boolean> {
  const clipboard = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
  if (clipboard !== undefined && typeof clipboard.writeText === 'function') {
    try {
      await clipboard.writeText(text);
      return true;
    } catch {
      // Refused (no focus, no permission): the older way below may still work.
    }
  }
  return copyThroughSelection(text);
}

function copyThroughSelection(text: string): boolean {
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  area.style.left = '-9999px';
  document.body.appendChild(area);
  const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  area.select();
  let copied = false;
  try {
    copied = typeof document.execCommand === 'function' && document.execCommand('copy');
  } catch {
    copied = false;
  } finally {
    area.remove();
    previous?.focus();
  }
  return copied;
}

/**
 * Offers a text as a file download under the given name; the web view's download handling
 * decides where it is written.
 */
export function downloadTextFile(text: string, fileName: string, mediaType: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: mediaType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  window.setTimeout(() => URL.revokeObjectURL(url), 30_000);
}

/**
 * Opens a website through the desktop's opener, as http or https only ("https://" in front of
 * a text without a scheme); anything else is copied instead.
 */
export async function openWebsite(text: string): Promise<'opened' | 'copied' | 'failed'> {
  const trimmed = text.trim();
  const withScheme = /^[a-z][a-z0-9+.-]*:/i.test(trimmed) ? trimmed : `https://${trimmed}`;
  let url: URL | null = null;
  try {
    url = new URL(withScheme);
  } catch {
    url = null;
  }
  const bridge = desktopBridge();
  if (url !== null && (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname !== '' && bridge !== null) {
    try {
      await bridge.openUrl(url.href);
      return 'opened';
    } catch {
      // The opener refused; the address is still worth having.
    }
  }
  return (await copyText(trimmed)) ? 'copied' : 'failed';
}
