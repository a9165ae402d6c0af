import { productName, type LanguageCode } from '../../../shell/i18n/language';

/** The name a new workspace folder starts with: the product name in the page's language. */
export function defaultWorkspaceName(language: LanguageCode): string {
  return productName(language);
}

/** Whether a name is still one of the defaults, so that a language switch may rename it. */
export function isDefaultWorkspaceName(name: string): boolean {
  return name === defaultWorkspaceName('zh-CN') || name === defaultWorkspaceName('en');
}

/** Whether the person typed a name of their own, which a close would lose. */
export function isTypedWorkspaceName(name: string): boolean {
  return name.trim() !== '' && !isDefaultWorkspaceName(name);
}
