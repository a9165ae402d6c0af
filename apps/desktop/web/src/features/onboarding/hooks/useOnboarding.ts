import { useCallback, useEffect, useState } from 'react';
import { ONBOARDING_STEPS, ONBOARDING_STORAGE_KEY, type OnboardingStep } from '../api/onboardingSteps';
import { setStoredFlag, storedFlagIsSet } from '../api/storage';

export const ONBOARDING_DELAY_MS = 500;

export interface OnboardingApi {
  open: boolean;
  currentStep: number;
  steps: readonly OnboardingStep[];
  completeStep: () => void;
  dismissOnboarding: () => void;
}

export function useOnboarding(): OnboardingApi {
  const [open, setOpen] = useState(false);
  const [currentStep, setCurrentStep] = useState(0);

  useEffect(() => {
    if (storedFlagIsSet(ONBOARDING_STORAGE_KEY)) return undefined;
    const timer = window.setTimeout(() => setOpen(true), ONBOARDING_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, []);

  const finish = useCallback(() => {
    setStoredFlag(ONBOARDING_STORAGE_KEY);
    setOpen(false);
    setCurrentStep(0);
  }, []);

  const completeStep = useCallback(() => {
    if (currentStep < ONBOARDING_STEPS.length - 1) setCurrentStep(currentStep + 1);
    else finish();
  }, [currentStep, finish]);

  return { open, currentStep, steps: ONBOARDING_STEPS, completeStep, dismissOnboarding: finish };
}
