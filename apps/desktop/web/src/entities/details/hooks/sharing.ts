import { copyText } from '../../../shell/ui/clipboard';
import { openExternal, websiteHref } from '../../../shell/ui/externalLinks';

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
 * a text without a scheme); anything else, or a refusal, is copied instead.
 */
export async function openWebsite(text: string): Promise<'opened' | 'copied' | 'failed'> {
  const href = websiteHref(text);
  if (href !== null && (await openExternal(href))) return 'opened';
  return (await copyText(text.trim())) ? 'copied' : 'failed';
}
