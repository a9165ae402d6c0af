import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function TagsPage(): JSX.Element {
  return <RoutePageFrame title="标签管理" />;
}
