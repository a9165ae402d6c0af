import { translateText } from '../i18n/language';

export const UNSAVED_CLOSE_QUESTION = '修改尚未保存，确定关闭编辑窗口？';

/**
 * Whether an editor may close now: nothing typed into it is unsaved, or the person agreed to
 * let it go. Every way out of an editor (Escape, the backdrop, the close button, "取消", a
 * button that leads elsewhere) asks through here, so declining always keeps the text.
 */
export function mayCloseEditor(unsaved: boolean): boolean {
  return !unsaved || window.confirm(translateText(UNSAVED_CLOSE_QUESTION));
}
