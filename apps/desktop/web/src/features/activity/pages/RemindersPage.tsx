import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function RemindersPage(): JSX.Element {
  return <RoutePageFrame title="备忘" />;
}
