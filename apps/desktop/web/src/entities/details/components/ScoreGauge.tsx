import { clampScore, scoreColor, TREND_TEXT, type ScoreTrend } from './scoreGauge';

export interface ScoreGaugeProps {
  score: number;
  trend?: ScoreTrend;
  size?: 'sm' | 'md';
  label?: string;
}

export function ScoreGauge({ score, trend, size = 'md', label }: ScoreGaugeProps): JSX.Element {
  const value = clampScore(score);
  const width = size === 'sm' ? 44 : 60;
  const stroke = size === 'sm' ? 5 : 6;
  const radius = (width - stroke) / 2;
  const centre = width / 2;
  const height = centre + stroke;
  const arc = `M ${stroke / 2} ${centre} A ${radius} ${radius} 0 0 1 ${width - stroke / 2} ${centre}`;
  const length = Math.PI * radius;
  return (
    <div className="inline-flex flex-col items-center" data-score={Math.round(value)}>
      <svg width={width} height={height} viewBox={`0 0 ${width} ${height}`} aria-hidden="true">
        <path d={arc} fill="none" stroke="#e5dfd4" strokeWidth={stroke} strokeLinecap="round" />
        <path
          d={arc}
          fill="none"
          stroke={scoreColor(value)}
          strokeWidth={stroke}
          strokeLinecap="round"
          strokeDasharray={`${(length * value) / 100} ${length}`}
        />
      </svg>
      <span className={`-mt-3 font-semibold tabular-nums text-ink-800 ${size === 'sm' ? 'text-xs' : 'text-sm'}`}>{Math.round(value)}</span>
      {trend !== undefined && <span className="text-[10px] text-ink-500">{TREND_TEXT[trend]}</span>}
      {label !== undefined && <span className="text-[10px] text-ink-400">{label}</span>}
    </div>
  );
}
