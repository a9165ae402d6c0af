import { useRef } from 'react';
import { ArrowRight, GitBranch, MessageSquareText, Sparkles, UserPlus, X, type LucideIcon } from 'lucide-react';
import type { RouteKey } from '../../../shell/navigation/routeKeys';
import { useDialogFocus } from '../../../shell/ui/useDialogFocus';
import type { OnboardingStep } from '../api/onboardingSteps';

const STEP_ICONS: Readonly<Record<string, LucideIcon>> = {
  Sparkles,
  UserPlus,
  MessageSquareText,
  GitBranch,
};

export interface OnboardingDialogProps {
  open: boolean;
  steps: readonly OnboardingStep[];
  currentStep: number;
  onNext: () => void;
  onDismiss: () => void;
  onNavigate: (route: RouteKey) => void;
}

function dotClass(index: number, current: number): string {
  if (index === current) return 'w-6 bg-moss-600';
  if (index < current) return 'w-1.5 bg-moss-100';
  return 'w-1.5 bg-paper-200';
}

export function OnboardingDialog({
  open,
  steps,
  currentStep,
  onNext,
  onDismiss,
  onNavigate,
}: OnboardingDialogProps): JSX.Element | null {
  const step = steps[currentStep];
  const shown = open && step !== undefined;
  const panel = useRef<HTMLDivElement>(null);
  const primary = useRef<HTMLButtonElement>(null);
  useDialogFocus(shown, panel, onDismiss, primary);
  if (!shown) return null;
  const Icon = STEP_ICONS[step.icon] ?? Sparkles;
  const last = currentStep === steps.length - 1;
  const onPrimary = (): void => {
    if (step.targetRoute !== '') onNavigate(step.targetRoute);
    onNext();
  };
  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-labelledby="onboarding-title"
      aria-describedby="onboarding-description"
      className="fixed inset-0 z-[60] flex items-center justify-center bg-ink-950/50 px-4 backdrop-blur-[2px]"
    >
      <button
        type="button"
        tabIndex={-1}
        aria-label="关闭引导"
        className="absolute inset-0 h-full w-full cursor-default"
        onClick={onDismiss}
      />
      <div ref={panel} className="relative w-full max-w-md rounded-3xl border border-paper-200 bg-white p-6 shadow-floating animate-slide-up">
        <div className="flex items-center justify-center gap-1.5" aria-hidden="true">
          {steps.map((item, index) => (
            <span key={item.id} className={`h-1.5 rounded-full transition-all duration-300 ${dotClass(index, currentStep)}`} />
          ))}
        </div>
        <button
          type="button"
          aria-label="关闭"
          className="absolute right-4 top-4 rounded-lg p-1.5 text-ink-500 hover:bg-paper-100"
          onClick={onDismiss}
        >
          <X size={16} aria-hidden="true" />
        </button>
        <div className="mt-6 flex flex-col items-center text-center">
          <div className="flex h-16 w-16 items-center justify-center rounded-2xl bg-moss-50 text-moss-600">
            <Icon size={32} aria-hidden="true" />
          </div>
          <h2 id="onboarding-title" className="mt-4 text-lg font-semibold text-ink-950">
            {step.title}
          </h2>
          <p id="onboarding-description" className="mt-2 text-sm leading-6 text-ink-600">
            {step.description}
          </p>
          <p className="mt-4 text-xs text-ink-400" data-testid="onboarding-counter">
            {currentStep + 1} / {steps.length}
          </p>
        </div>
        <div className="mt-5 flex gap-3">
          {!last && (
            <button type="button" className="app-button-secondary flex-1" onClick={onDismiss}>
              跳过
            </button>
          )}
          <button ref={primary} type="button" className="app-button-primary flex-1" onClick={onPrimary}>
            {last ? '开始使用' : step.actionLabel}
            <ArrowRight size={16} aria-hidden="true" />
          </button>
        </div>
      </div>
    </div>
  );
}
