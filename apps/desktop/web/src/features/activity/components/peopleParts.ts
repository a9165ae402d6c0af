// The person and organization pieces the activity screens borrow from the people screens.
import { getPersonProfile } from '../../../entities/person';

export { OrganizationDetail, PersonDetailDialog, TagDetail } from '../../people';
export { SideDrawer } from '../../../shell/ui/SideDrawer';
export { getPersonProfile, OrganizationPicker, PersonAvatar, PersonPicker } from '../../../entities/person';

export type PersonProfileLike = Awaited<ReturnType<typeof getPersonProfile>>;
