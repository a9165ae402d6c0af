import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, type RenderResult } from '@testing-library/react';
import { useEffect, type ReactElement, type ReactNode } from 'react';
import { onDomainChange } from '../shell/query/domainChanges';
import { dependsOnDomain } from '../shell/query/domainKeys';

/** A query client as the page's, without retries, so a failing read shows at once. */
export function testQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: 30_000, refetchOnWindowFocus: false } },
  });
}

/** As the page's root does: the page's own writes refresh the reads of the kinds they change. */
function OwnWritesRefresh({ client, children }: { client: QueryClient; children: ReactNode }): JSX.Element {
  useEffect(
    () =>
      onDomainChange((domains) => {
        void client.invalidateQueries({ predicate: (query) => domains.some((domain) => dependsOnDomain(query.queryKey, domain)) });
      }),
    [client],
  );
  return <>{children}</>;
}

function wrap(client: QueryClient, ui: ReactElement): JSX.Element {
  return (
    <QueryClientProvider client={client}>
      <OwnWritesRefresh client={client}>{ui}</OwnWritesRefresh>
    </QueryClientProvider>
  );
}

/** Renders a screen inside its own query client; `rerender` keeps that client. */
export function renderWithQuery(ui: ReactElement, client: QueryClient = testQueryClient()): RenderResult & { client: QueryClient } {
  const result = render(wrap(client, ui));
  const original = result.rerender;
  const rerender = (next: ReactElement): void => original(wrap(client, next));
  return Object.assign(result, { client, rerender });
}
