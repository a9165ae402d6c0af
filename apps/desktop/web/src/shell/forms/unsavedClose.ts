import { translateText } from '../i18n/language';

export const UNSAVED_CLOSE_QUESTION = '修改尚未保存，确定关闭编辑窗口？';
export const UNSAVED_LEAVE_QUESTION = '修改尚未保存。离开此页会丢失这些修改，确定离开吗？';

/**
 * Whether an editor may close now: nothing typed into it is unsaved, or the person agreed to
 * let it go. Every way out of an editor (Escape, the backdrop, the close button, "取消", a
 * button that leads elsewhere) asks through here, so declining always keeps the text.
 */
export function mayCloseEditor(unsaved: boolean): boolean {
  return !unsaved || window.confirm(translateText(UNSAVED_CLOSE_QUESTION));
}

/**
 * Whether the page may give way to another now: no form of it holds unsaved text, or the
 * person agreed to lose it. The question names the page, not an editor, since that is what
 * the answer closes.
 */
export function mayLeaveUnsavedPage(unsaved: boolean): boolean {
  return !unsaved || window.confirm(translateText(UNSAVED_LEAVE_QUESTION));
}
