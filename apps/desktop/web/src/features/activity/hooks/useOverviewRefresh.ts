import { useEffect } from 'react';
import { checkAchievements } from '../../../entities/insights';
import { OVERVIEW_REFRESH_MS } from '../api/todayReads';

/**
 * The overview is read again once a minute and whenever the page is shown again (the heatmap
 * too); the achievements are checked on opening and on showing again.
 */
export function useOverviewRefresh(refetchOverview: () => unknown, refetchHeatmap: () => unknown): void {
  useEffect(() => {
    checkAchievements().catch(() => undefined);
    const timer = window.setInterval(() => void refetchOverview(), OVERVIEW_REFRESH_MS);
    const onVisible = (): void => {
      if (document.visibilityState !== 'visible') return;
      void refetchOverview();
      void refetchHeatmap();
      checkAchievements().catch(() => undefined);
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [refetchOverview, refetchHeatmap]);
}
