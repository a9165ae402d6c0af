/** A flag in local storage counts as set when it holds any non-empty text. */
export function storedFlagIsSet(key: string): boolean {
  try {
    const value = window.localStorage.getItem(key);
    return value !== null && value !== '';
  } catch {
    return false;
  }
}

export function setStoredFlag(key: string): void {
  try {
    window.localStorage.setItem(key, 'true');
  } catch {
    // Without storage the aid simply shows again at the next start.
  }
}
