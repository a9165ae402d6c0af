import type { ReactElement, ReactNode } from 'react';
import { notifyManager, QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, renderHook, type RenderHookResult, type RenderResult } from '@testing-library/react';
import { useNativeEventInvalidation } from '../app/useNativeEventInvalidation';

// Answers reach the screen in the same turn as they arrive, not on a later timer: tests that
// move a fake clock by hand see a read's answer as soon as its promise settles.
notifyManager.setScheduler(queueMicrotask);

/** A query cache as the page's, without the retry pause, so a failed read fails at once. */
export function testQueryClient(): QueryClient {
  return new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000, refetchOnWindowFocus: false } } });
}

function Invalidation({ client, children }: { client: QueryClient; children: ReactNode }): JSX.Element {
  useNativeEventInvalidation(client);
  return <>{children}</>;
}

function wrapperOf(client: QueryClient) {
  return function Wrapper({ children }: { children: ReactNode }): JSX.Element {
    return (
      <QueryClientProvider client={client}>
        <Invalidation client={client}>{children}</Invalidation>
      </QueryClientProvider>
    );
  };
}

/** Renders a screen the way the page does: in the query cache, refreshed by writes and changes. */
export function renderWithQuery(ui: ReactElement, client: QueryClient = testQueryClient()): RenderResult & { client: QueryClient } {
  return Object.assign(render(ui, { wrapper: wrapperOf(client) }), { client });
}

export function renderHookWithQuery<T>(hook: () => T, client: QueryClient = testQueryClient()): RenderHookResult<T, unknown> & { client: QueryClient } {
  return Object.assign(renderHook(hook, { wrapper: wrapperOf(client) }), { client });
}
