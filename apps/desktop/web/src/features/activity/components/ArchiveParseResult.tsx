import { type ArchiveDto, parsedFieldLabel, parsedFieldText, parseStatusLabel } from '../../../entities/records';

export function ArchiveParseResult({ archive }: { archive: ArchiveDto }): JSX.Element {
  const fields =
    typeof archive.parsed_fields === 'object' && archive.parsed_fields !== null && !Array.isArray(archive.parsed_fields)
      ? Object.entries(archive.parsed_fields as Record<string, unknown>)
      : [];
  const tiles = fields.flatMap(([key, value]) => {
    const text = parsedFieldText(value);
    return text === null ? [] : [[key, text] as const];
  });
  return (
    <div className="space-y-3 rounded-2xl border border-paper-200 bg-paper-50 p-4">
      <div className="flex items-center gap-2">
        <p className="text-sm font-semibold text-ink-950">解析结果</p>
        <span className="rounded-full bg-paper-150 px-2 py-0.5 text-xs text-ink-700">{parseStatusLabel(archive.parse_status)}</span>
      </div>
      {archive.parse_error !== null && archive.parse_error !== '' && (
        <p className="rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-700">{archive.parse_error}</p>
      )}
      <p className="whitespace-pre-wrap text-sm text-ink-700">{archive.parsed_summary ?? '还没有解析结果。'}</p>
      {tiles.length > 0 && (
        <div className="grid grid-cols-2 gap-2">
          {tiles.map(([key, text]) => (
            <div key={key} className="rounded-xl border border-paper-200 bg-white px-3 py-2">
              <p className="text-xs text-ink-500">{parsedFieldLabel(key)}</p>
              <p className="break-words text-sm text-ink-950">{text}</p>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
