import { copyText } from '../../../shell/ui/clipboard';
import { openExternal, websiteHref } from '../../../shell/ui/externalLinks';
import { offerDownload } from '../../records';

/** Offers a text as a file download under the given name. */
export function downloadTextFile(text: string, fileName: string, mediaType: string): void {
  offerDownload(new Blob([text], { type: mediaType }), fileName);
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
