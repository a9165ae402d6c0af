import type { ReactNode } from 'react';
import { RecordText } from '../../../shell/ui/RecordText';
import { PersonAvatar } from '../../person';
import { RowButton } from './detailParts';
import { DetailRow } from './DetailList';
import type { EditorPreset } from './DetailRecordDialogs';
import type { DetailPanel } from './useDetailPanel';

export interface PersonRowProps {
  person: { id: number; name: string; avatar?: string | null };
  panel: DetailPanel;
  /** What an interaction or reminder written from the row starts with. */
  preset: EditorPreset;
  /** The lines under the name. */
  children?: ReactNode;
}

/** A person of a detail panel: open their profile, or write an interaction or reminder for them. */
export function PersonRow({ person, panel, preset, children }: PersonRowProps): JSX.Element {
  return (
    <DetailRow
      leading={<PersonAvatar name={person.name} avatar={person.avatar ?? null} size="sm" />}
      actions={
        <>
          <RowButton onClick={() => void panel.records.openPerson(person.id)}>打开人物档案</RowButton>
          <RowButton onClick={() => panel.setInteraction(preset)}>记录联系</RowButton>
          <RowButton onClick={() => panel.setReminder(preset)}>添加提醒</RowButton>
        </>
      }
    >
      <p className="truncate text-sm font-medium text-ink-900">
        <RecordText text={person.name} />
      </p>
      {children}
    </DetailRow>
  );
}

export interface ProjectRowProps {
  project: { id: number; name: string };
  panel: DetailPanel;
  children?: ReactNode;
}

/** A project of a detail panel: open its detail, or its part of the graph. */
export function ProjectRow({ project, panel, children }: ProjectRowProps): JSX.Element {
  return (
    <DetailRow
      actions={
        <>
          <RowButton onClick={() => void panel.records.openProject(project.id)}>打开事项详情</RowButton>
          <RowButton onClick={() => panel.navigateToGraphFocus(`project-${project.id}`, 1)}>查看事项图谱</RowButton>
        </>
      }
    >
      <p className="truncate text-sm font-medium text-ink-900">
        <RecordText text={project.name} />
      </p>
      {children}
    </DetailRow>
  );
}
