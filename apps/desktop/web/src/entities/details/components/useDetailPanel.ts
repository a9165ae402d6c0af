import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { useToast } from '../../../shell/toast/useToast';
import { useRecordDialogs, type EditorPreset } from './DetailRecordDialogs';

/**
 * What a record's detail panel holds besides its record: its toast, the person
 * and project it has open over itself, and the interaction or reminder being written from it.
 */
export function useDetailPanel(onRefreshGraph?: () => void) {
  const { toast, clearToast, showToast } = useToast();
  // A language switch draws the panel again, so that its dates follow the page's language.
  useTranslation();
  const navigateToGraphFocus = useNavigationStore((state) => state.navigateToGraphFocus);
  const records = useRecordDialogs(showToast);
  const [interaction, setInteraction] = useState<EditorPreset | null>(null);
  const [reminder, setReminder] = useState<EditorPreset | null>(null);

  // Every open panel reads again by itself after a write; this only tells the host and says so.
  const refresh = useCallback(
    (message?: string) => {
      onRefreshGraph?.();
      if (message !== undefined) showToast(message);
    },
    [onRefreshGraph, showToast],
  );

  return { toast, clearToast, showToast, navigateToGraphFocus, records, interaction, setInteraction, reminder, setReminder, refresh };
}

export type DetailPanel = ReturnType<typeof useDetailPanel>;
