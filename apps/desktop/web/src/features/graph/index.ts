export { GraphPage } from './pages/GraphPage';
export { GRAPH_READ_DOMAINS } from './api/readDomains';
