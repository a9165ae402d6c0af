import { useEffect, useMemo, useState } from 'react';
import { FormDialog } from '../../../shell/ui/FormDialog';
import { FormMessage } from '../../../shell/ui/FormMessage';
import { TextField } from '../../../shell/ui/TextField';
import { showBidiControls } from '../../../shell/ui/bidi';
import { errorText } from '../../../shell/ui/errorText';
import {
  createRelationship,
  useRelationshipTypesList,
  type RelationshipDirection,
  type RelationshipView,
  recordedRelationTypes,
  relationTypeChoices,
  shownRelationType,
  relationshipDraftProblem,
  relationshipPayloadOf,
  PersonPicker,
} from '../../person';
import { Choice, TypeChoice } from '../../../shell/ui/Choice';
import { LevelPicker } from './LevelPicker';

export interface RelationshipDialogProps {
  open: boolean;
  sourcePersonId: number | null;
  sourcePersonName?: string | null;
  onClose: () => void;
  onSuccess: (result: RelationshipView, message: string) => void;
  onError: (message: string) => void;
}

const DIRECTIONS: ReadonlyArray<readonly [RelationshipDirection, string]> = [
  ['undirected', '双向 / 无方向'],
  ['source_to_target', '从当前人物指向对方'],
  ['target_to_source', '从对方指向当前人物'],
];

const DEFAULT_TYPE = '认识';

export function RelationshipDialog({ open, sourcePersonId, sourcePersonName, onClose, onSuccess, onError }: RelationshipDialogProps): JSX.Element {
  const [targetIds, setTargetIds] = useState<number[]>([]);
  const [relationType, setRelationType] = useState(DEFAULT_TYPE);
  const [strength, setStrength] = useState(3);
  const [direction, setDirection] = useState<RelationshipDirection>('undirected');
  const [notes, setNotes] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const typesRead = useRelationshipTypesList(300, open);
  const names = useMemo(() => typesRead.data?.items.map((type) => type.name) ?? [], [typesRead.data]);
  const recorded = useMemo(() => recordedRelationTypes(names), [names]);
  const choices = useMemo(() => relationTypeChoices(names), [names]);
  // The select can only show one of its choices: what it shows is what is sent.
  const shownType = shownRelationType(relationType, choices);

  // Each opening starts a fresh draft; a list read again while it is open leaves it alone.
  useEffect(() => {
    if (!open) return;
    setTargetIds([]);
    setRelationType(DEFAULT_TYPE);
    setStrength(3);
    setDirection('undirected');
    setNotes('');
    setError(null);
  }, [open]);

  const save = async (): Promise<void> => {
    const draft = { sourceId: sourcePersonId, targetId: targetIds[0] ?? null, relationType: shownType, strength, direction, notes };
    const problem = relationshipDraftProblem(draft);
    if (problem !== null || draft.sourceId === null || draft.targetId === null) {
      setError(problem);
      return;
    }
    setSaving(true);
    setError(null);
    try {
      const saved = await createRelationship(relationshipPayloadOf({ ...draft, sourceId: draft.sourceId, targetId: draft.targetId }));
      onSuccess(saved, '已添加关系');
    } catch (failure: unknown) {
      const message = errorText(failure, '保存关系失败。');
      setError(message);
      onError(message);
    } finally {
      setSaving(false);
    }
  };

  // Anything the person chose or typed since the dialog opened would be lost by closing it.
  const unsaved =
    targetIds.length > 0 || relationType !== DEFAULT_TYPE || strength !== 3 || direction !== 'undirected' || notes !== '';
  const known = sourcePersonName !== undefined && sourcePersonName !== null && sourcePersonName !== '';
  return (
    <FormDialog
      open={open}
      title="添加关系"
      description={known ? `从 ${showBidiControls(sourcePersonName)} 建立关系` : '建立一条人物关系'}
      onClose={onClose}
      maxWidthClassName="max-w-xl"
      onSubmit={() => void save()}
      submitLabel="添加关系"
      busyLabel="保存中"
      busy={saving}
      unsaved={unsaved}
      testId="relationship-dialog"
    >
      {typesRead.isError && (
        <div role="alert" className="flex flex-wrap items-center gap-3 rounded-xl border border-rose-200 bg-rose-50 px-3 py-2 text-sm text-rose-800">
          <span>{errorText(typesRead.error)}</span>
          <button type="button" className="app-button-secondary h-8 px-3 text-sm" disabled={typesRead.isFetching} onClick={() => void typesRead.refetch()}>
            重试
          </button>
        </div>
      )}
      <FormMessage text={error} />
      <PersonPicker
        label="关系对象"
        selectedIds={targetIds}
        onChange={setTargetIds}
        required
        excludeIds={sourcePersonId === null ? [] : [sourcePersonId]}
      />
      <div className="grid gap-3 sm:grid-cols-2">
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">关系类型 *</span>
          <select className="app-input" value={shownType} onChange={(event) => setRelationType(event.target.value)}>
            {choices.map((choice) => (
              <TypeChoice key={choice} name={choice} recorded={recorded} />
            ))}
          </select>
        </label>
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-ink-700">方向</span>
          <select
            className="app-input"
            value={direction}
            onChange={(event) => setDirection(event.target.value as RelationshipDirection)}
          >
            {DIRECTIONS.map(([value, label]) => (
              <Choice key={value} value={value}>
                {label}
              </Choice>
            ))}
          </select>
        </label>
      </div>
      <LevelPicker label="关系强度" value={strength} onChange={setStrength} />
      <TextField
        tight
        multiline
        rows={3}
        label="备注"
        inputClassName="!h-auto !py-2"
        value={notes}
        placeholder="关系背景、来源或维护建议"
        onChange={setNotes}
      />
    </FormDialog>
  );
}
