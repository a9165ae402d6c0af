// The person and organization pieces the activity screens borrow from the people screens.
import { getPersonProfile } from '../../people';

export {
  getPersonProfile,
  OrganizationDetail,
  OrganizationPicker,
  PersonAvatar,
  PersonDetailDialog,
  PersonPicker,
  SideDrawer,
  TagDetail,
} from '../../people';

export type PersonProfileLike = Awaited<ReturnType<typeof getPersonProfile>>;
