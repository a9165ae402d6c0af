// What the page raises when a call needs the desktop shell and the page runs in a plain browser.

/** Marker in front of the sentence in the form that `invokeCommand` raises. */
export const DESKTOP_UNAVAILABLE_MARKER = 'DESKTOP_RUNTIME_UNAVAILABLE';

/** The sentence alone, as `callCommand`, `apiRequest` and the status read raise it. */
export const DESKTOP_UNAVAILABLE_SENTENCE = '当前功能需要在羽笺桌面应用中运行。';

/** The marked form: marker, colon, blank, sentence. */
export const DESKTOP_UNAVAILABLE_MARKED = `${DESKTOP_UNAVAILABLE_MARKER}: ${DESKTOP_UNAVAILABLE_SENTENCE}`;

/** The archive screen's own variant, for attachment archiving outside the shell. */
export const ARCHIVE_DESKTOP_UNAVAILABLE = '附件归档需要在羽笺桌面应用中运行。';

/** Asks the user to check that the native side runs and to try again. */
export const LOCAL_SERVICE_HINT = '请确认本地服务已启动后重试。';

export function guardError(marked: boolean): Error {
  return new Error(marked ? DESKTOP_UNAVAILABLE_MARKED : DESKTOP_UNAVAILABLE_SENTENCE);
}
