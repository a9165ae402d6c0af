import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function ArchivesPage(): JSX.Element {
  return <RoutePageFrame title="资料" />;
}
