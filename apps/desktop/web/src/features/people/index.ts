export { PersonsPage } from './pages/PersonsPage';
export { TagsPage } from './pages/TagsPage';
