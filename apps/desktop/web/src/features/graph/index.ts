export { GraphPage } from './pages/GraphPage';
