import { BookUser, Loader2 } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { Choice } from '../../../shell/ui/Choice';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { type ImportCandidate, isAccessRefusal, moreWarningsText, readyCount, warningsSummary } from '../../../entities/person';

export interface ContactsImportDialogProps {
  open: boolean;
  saving: boolean;
  candidates: ImportCandidate[];
  warnings: string[];
  error: string | null;
  relationshipType: string;
  source: string;
  tags: string;
  onRelationshipTypeChange: (value: string) => void;
  onSourceChange: (value: string) => void;
  onTagsChange: (value: string) => void;
  onRead: () => void;
  onApply: () => void;
  onSelectedChange: (tempId: string, selected: boolean) => void;
  onActionChange: (tempId: string, action: string) => void;
  onSelectAll: () => void;
  onInvert: () => void;
  close: () => void;
}

const ACTIONS: ReadonlyArray<readonly [string, string]> = [
  ['create', '新增'],
  ['merge', '合并'],
  ['skip', '跳过'],
];

function orDash(value: string | null | undefined): string {
  return value === null || value === undefined || value === '' ? '-' : value;
}

export function ContactsImportDialog(props: ContactsImportDialogProps): JSX.Element {
  const { open, saving, candidates, warnings, error } = props;
  const ready = readyCount(candidates);
  const summary = warningsSummary(warnings);
  const settings: ReadonlyArray<readonly [string, string, (value: string) => void, string | undefined]> = [
    ['关系类型', props.relationshipType, props.onRelationshipTypeChange, undefined],
    ['来源', props.source, props.onSourceChange, undefined],
    ['批量标签', props.tags, props.onTagsChange, '多个标签用逗号分隔'],
  ];
  return (
    <FormDialog
      open={open}
      title="导入系统通讯录"
      onClose={props.close}
      onSubmit={props.onApply}
      submitLabel="导入选中联系人"
      busyLabel={
        <>
          <Loader2 size={14} className="animate-spin" aria-hidden="true" />
          <span>导入选中联系人</span>
        </>
      }
      busy={saving}
      submitDisabled={ready === 0}
      testId="contacts-import"
      maxWidthClassName="max-w-[1120px]"
      zIndexClassName="z-[60]"
    >
      <section className="flex flex-wrap items-center justify-between gap-3 rounded-2xl border border-emerald-100 bg-emerald-50/60 p-4">
        <div className="min-w-0">
          <h3 className="flex items-center gap-2 text-sm font-semibold text-ink-900">
            <BookUser size={16} aria-hidden="true" />
            <span>系统通讯录</span>
          </h3>
          <p className="mt-1 text-sm text-ink-600">羽笺只在本机读取通讯录，并在本机生成候选人物。</p>
        </div>
        <button type="button" className="app-button-secondary shrink-0" disabled={saving} onClick={props.onRead}>
          {saving && <Loader2 size={14} className="animate-spin" aria-hidden="true" />}
          <span>读取</span>
        </button>
      </section>

      {error !== null &&
        (isAccessRefusal(error) ? (
          <div role="alert" className="rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-900">
            <p className="font-semibold">无法读取系统通讯录</p>
            <p className="mt-1">请确认羽笺可以访问通讯录，或继续使用 vCard 文件导入。</p>
            <button type="button" className="app-button-secondary mt-2" onClick={props.close}>
              关闭并使用 vCard
            </button>
          </div>
        ) : (
          <FormMessage text={error} />
        ))}

      <section className="flex flex-col gap-2">
        <h3 className="text-sm font-semibold text-ink-800">导入设置</h3>
        <div className="grid gap-3 sm:grid-cols-3">
          {settings.map(([label, value, onChange, placeholder]) => (
            <label key={label} className="flex flex-col gap-1 text-sm">
              <span className="text-ink-600">{label}</span>
              <input className="app-input" value={value} placeholder={placeholder} onChange={(event) => onChange(event.target.value)} />
            </label>
          ))}
        </div>
      </section>

      {warnings.length > 0 && (
        <p className="rounded-xl border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900" data-testid="import-warnings">
          <span>{summary.shown}</span>
          {summary.count !== null && <span>{moreWarningsText(summary.count)}</span>}
        </p>
      )}

      <div className="flex flex-wrap items-center justify-between gap-2 text-sm text-ink-700">
        <p data-testid="import-counts">
          <span>候选 </span>
          <span>{candidates.length}</span>
          <span> 位，准备导入 </span>
          <span>{ready}</span>
          <span> 位</span>
        </p>
        <div className="flex gap-2">
          <button type="button" className="app-button-ghost" onClick={props.onSelectAll}>
            全选
          </button>
          <button type="button" className="app-button-ghost" onClick={props.onInvert}>
            反选
          </button>
        </div>
      </div>

      <div className="max-h-[420px] overflow-auto rounded-xl border border-paper-200">
        <table className="w-full min-w-[860px] text-left text-sm">
          <thead className="sticky top-0 bg-paper-50 text-xs text-ink-500">
            <tr>
              <th className="w-10 px-3 py-2" aria-label="选择" />
              <th className="px-3 py-2">姓名</th>
              <th className="px-3 py-2">动作</th>
              <th className="px-3 py-2">手机</th>
              <th className="px-3 py-2">邮箱</th>
              <th className="px-3 py-2">公司职位</th>
              <th className="px-3 py-2">匹配</th>
              <th className="px-3 py-2">状态</th>
            </tr>
          </thead>
          <tbody>
            {candidates.length === 0 ? (
              <tr>
                <td colSpan={8} className="px-3 py-8 text-center text-ink-500">
                  读取系统通讯录后显示候选人物。
                </td>
              </tr>
            ) : (
              candidates.map((candidate) => {
                const company = [candidate.organization, candidate.title].filter((part) => part !== null && part !== '').join(' · ');
                return (
                  <tr key={candidate.temp_id} className="border-t border-paper-200">
                    <td className="px-3 py-2">
                      <input
                        type="checkbox"
                        aria-label={showBidiControls(candidate.name)}
                        checked={candidate.selected !== false}
                        onChange={(event) => props.onSelectedChange(candidate.temp_id, event.target.checked)}
                      />
                    </td>
                    <td className="px-3 py-2 font-medium text-ink-900">
                      <RecordText text={candidate.name} />
                    </td>
                    <td className="px-3 py-2">
                      <select
                        className="app-input !py-1"
                        value={candidate.action ?? candidate.default_action}
                        onChange={(event) => props.onActionChange(candidate.temp_id, event.target.value)}
                      >
                        {ACTIONS.map(([value, label]) => (
                          <Choice key={value} value={value}>
                            {label}
                          </Choice>
                        ))}
                      </select>
                    </td>
                    <td className="px-3 py-2">
                      <RecordText text={orDash(candidate.phone)} />
                    </td>
                    <td className="px-3 py-2">
                      <RecordText text={orDash(candidate.email)} />
                    </td>
                    <td className="px-3 py-2">
                      <RecordText text={orDash(company)} />
                    </td>
                    <td className="px-3 py-2">
                      <RecordText text={orDash(candidate.matched_person_name)} />
                    </td>
                    <td className="px-3 py-2">
                      <span
                        className={`rounded-full px-2 py-0.5 text-xs ${
                          candidate.default_action === 'merge' ? 'bg-amber-50 text-amber-800' : 'bg-emerald-50 text-emerald-800'
                        }`}
                      >
                        {candidate.default_action === 'merge' ? '可能重复' : '新联系人'}
                      </span>
                    </td>
                  </tr>
                );
              })
            )}
          </tbody>
        </table>
      </div>
    </FormDialog>
  );
}
