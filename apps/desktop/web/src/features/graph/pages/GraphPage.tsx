import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';

export function GraphPage(): JSX.Element {
  return (
    <div className="h-full px-8 py-7">
      <RoutePageFrame title="脉络" />
    </div>
  );
}
