import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function InteractionsPage(): JSX.Element {
  return <RoutePageFrame title="往来" />;
}
