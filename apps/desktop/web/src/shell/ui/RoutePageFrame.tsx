import type { ReactNode } from 'react';

export interface RoutePageFrameProps {
  title: string;
  children?: ReactNode;
}

/** A route's page: its title over its content. */
export function RoutePageFrame({ title, children }: RoutePageFrameProps): JSX.Element {
  return (
    <div className="flex h-full flex-col gap-4">
      <h1 className="text-2xl font-semibold text-ink-950">{title}</h1>
      {children}
    </div>
  );
}
