import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function ProjectsPage(): JSX.Element {
  return <RoutePageFrame title="要事" />;
}
