// The dialogs on screen, in the order they were opened. Escape belongs to the topmost one
// alone, so that closing a dialog opened from another leaves the other one open.

const openDialogs: string[] = [];

export function pushModal(id: string): void {
  removeModal(id);
  openDialogs.push(id);
}

export function removeModal(id: string): void {
  const index = openDialogs.indexOf(id);
  if (index >= 0) openDialogs.splice(index, 1);
}

export function isTopModal(id: string): boolean {
  return openDialogs.length > 0 && openDialogs[openDialogs.length - 1] === id;
}

export function hasOpenModal(): boolean {
  return openDialogs.length > 0;
}

/**
 * The stacking level for a dialog opened now, over those already open: none of its own for the
 * first (its class places it), and above every open one for a dialog opened from another, so
 * that a panel opened from a dialog is drawn where the focus and Escape already are.
 */
export function layerForNextDialog(): number | undefined {
  return openDialogs.length === 0 ? undefined : 50 + 10 * openDialogs.length;
}
