/** Parent folder without one trailing separator, "/", then the name. For display only. */
export function joinWorkspacePath(parent: string, name: string): string {
  const base = parent.endsWith('/') || parent.endsWith('\\') ? parent.slice(0, -1) : parent;
  return `${base}/${name}`;
}
