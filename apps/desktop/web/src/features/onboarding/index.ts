export { OnboardingDialog, type OnboardingDialogProps } from './components/OnboardingDialog';
export { ShortcutHint } from './components/ShortcutHint';
export { useOnboarding, type OnboardingApi } from './hooks/useOnboarding';
export { ONBOARDING_STORAGE_KEY, SHORTCUT_HINT_STORAGE_KEY } from './api/onboardingSteps';
