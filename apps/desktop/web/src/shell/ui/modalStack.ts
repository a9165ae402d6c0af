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
