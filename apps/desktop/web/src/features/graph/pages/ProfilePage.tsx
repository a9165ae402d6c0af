import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function ProfilePage(): JSX.Element {
  return <RoutePageFrame title="我的资料" />;
}
