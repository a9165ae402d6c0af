export function importViolation(importer: string, target: string): string | null;
