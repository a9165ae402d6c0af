const ALERT = '[role="alert"]';

/** The alerts a batch of changes showed: added ones, and ones whose text changed. */
function alertsIn(records: MutationRecord[]): HTMLElement[] {
  const found: HTMLElement[] = [];
  for (const record of records) {
    if (record.type === 'characterData') {
      const alert = record.target.parentElement?.closest<HTMLElement>(ALERT);
      if (alert !== null && alert !== undefined) found.push(alert);
      continue;
    }
    const target = record.target instanceof Element ? record.target.closest<HTMLElement>(ALERT) : null;
    if (target !== null) found.push(target);
    record.addedNodes.forEach((node) => {
      if (!(node instanceof HTMLElement)) return;
      if (node.matches(ALERT)) found.push(node);
      found.push(...Array.from(node.querySelectorAll<HTMLElement>(ALERT)));
    });
  }
  return found.filter((alert) => alert.isConnected && (alert.textContent ?? '').trim() !== '');
}

/**
 * Brings every error that appears inside `container` (an element with role "alert", which
 * screen readers announce as it appears) into view, so that a message shown below the fold of
 * a long form is seen where the person is looking. Returns the function that stops.
 */
export function followAlerts(container: HTMLElement): () => void {
  if (typeof MutationObserver === 'undefined') return () => undefined;
  const observer = new MutationObserver((records) => {
    const alerts = alertsIn(records);
    const last = alerts[alerts.length - 1];
    if (last !== undefined && typeof last.scrollIntoView === 'function') last.scrollIntoView({ block: 'nearest' });
  });
  observer.observe(container, { subtree: true, childList: true, characterData: true });
  return () => observer.disconnect();
}
