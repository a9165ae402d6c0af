export { UpdatePanel, type UpdatePanelProps } from './components/UpdatePanel';
