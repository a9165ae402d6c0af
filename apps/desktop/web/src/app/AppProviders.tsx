import type { ReactNode } from 'react';
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { queryClient as pageQueryClient } from './queryClient';

export function AppProviders({ children, client = pageQueryClient }: { children: ReactNode; client?: QueryClient }): JSX.Element {
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}
