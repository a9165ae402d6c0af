export { SettingsDialog, type SettingsDialogProps } from './components/SettingsDialog';
