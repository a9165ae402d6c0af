import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, type RenderResult } from '@testing-library/react';
import type { ReactElement } from 'react';

/** A query client as the page's, without retries, so a failing read shows at once. */
export function testQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: 30_000, refetchOnWindowFocus: false } },
  });
}

/** Renders a screen inside its own query client; `rerender` keeps that client. */
export function renderWithQuery(ui: ReactElement, client: QueryClient = testQueryClient()): RenderResult & { client: QueryClient } {
  const result = render(<QueryClientProvider client={client}>{ui}</QueryClientProvider>);
  const rerender = (next: ReactElement): void => result.rerender(<QueryClientProvider client={client}>{next}</QueryClientProvider>);
  return Object.assign(result, { client, rerender });
}
