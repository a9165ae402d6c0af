export { GraphPage } from './pages/GraphPage';
export { ProfilePage } from './pages/ProfilePage';
