import { RoutePageFrame } from '../../../shell/ui/RoutePageFrame';
import { useNewPersonRequest } from '../hooks/useNewPersonRequest';

export function PersonsPage(): JSX.Element {
  const newPersonRequested = useNewPersonRequest();
  return (
    <div data-new-person={newPersonRequested ? 'true' : 'false'} className="h-full">
      <RoutePageFrame title="相识" />
    </div>
  );
}
