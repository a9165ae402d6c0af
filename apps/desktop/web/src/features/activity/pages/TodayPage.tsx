import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function TodayPage(): JSX.Element {
  return <RoutePageFrame title="今日" />;
}
