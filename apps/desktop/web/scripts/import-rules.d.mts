export const ENTITY_ORDER: readonly string[];
export function importViolation(importer: string, target: string): string | null;
