import { ChevronLeft, ChevronRight, Star } from 'lucide-react';
import { useEffect, useState, type KeyboardEvent } from 'react';
import { PersonAvatar } from '../../../entities/person';
import { clampPosition, readDeckState, visibleCards, writeDeckState, type DeckCard } from '../hooks/todayDeck';
import { Spinner } from '../../../entities/records';
import { RecordText } from '../../../shell/ui/RecordText';
import { showBidiControls } from '../../../shell/ui/bidi';
import { dateText } from '../../../shell/i18n/dateText';

const AUTO_PLAY_MS = 5_000;

function pageStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export interface TodayDeckProps {
  /** Null while no overview has arrived. */
  cards: DeckCard[] | null;
  onOpenPerson: (id: number) => void;
  onRecord: (personId: number) => void;
}

/** The line under a card's name: title and organization, else the relationship type, else "未分类". */
function subtitleParts(card: DeckCard): Array<{ text: string; record: boolean }> {
  const { title, organizationName, relationshipType } = card.person;
  const parts = [title, organizationName].filter((part): part is string => part !== null && part !== '');
  if (parts.length > 0) return parts.map((text) => ({ text, record: true }));
  return relationshipType !== null && relationshipType !== '' ? [{ text: relationshipType, record: true }] : [{ text: '未分类', record: false }];
}

// Side cards sit smaller behind the current one, not faded: their text keeps its full contrast.
const CARD_CLASS = 'flex flex-col items-center gap-2 rounded-2xl border bg-white px-4 py-4 text-center shadow-soft';

/** Enter and Space act on a card as a click does, once. */
function activateByKey(event: KeyboardEvent<HTMLButtonElement>, act: () => void): void {
  if (event.key !== 'Enter' && event.key !== ' ') return;
  // Kept from the button's own activation, which would act a second time.
  event.preventDefault();
  event.stopPropagation();
  act();
}

function CardName({ card }: { card: DeckCard }): JSX.Element {
  return (
    <>
      <RecordText text={card.person.name} />
      {card.person.isStarred && <Star size={13} className="fill-amber-400 text-amber-400" aria-hidden="true" />}
    </>
  );
}

function CardSubtitle({ card }: { card: DeckCard }): JSX.Element {
  return (
    <span className="line-clamp-1 text-xs text-ink-500">
      {subtitleParts(card).map((part, partIndex) => (
        <span key={partIndex}>
          {partIndex > 0 && ' · '}
          {part.record ? <RecordText text={part.text} /> : part.text}
        </span>
      ))}
    </span>
  );
}

export function TodayDeck({ cards, onOpenPerson, onRecord }: TodayDeckProps): JSX.Element {
  const [state, setState] = useState(() => readDeckState(pageStorage()));
  const count = cards?.length ?? 0;
  const position = clampPosition(state.index, count);

  useEffect(() => {
    if (cards !== null && count > 0 && position !== state.index) setState((current) => ({ ...current, index: position }));
  }, [cards, count, position, state.index]);

  useEffect(() => {
    writeDeckState(pageStorage(), state);
  }, [state]);

  useEffect(() => {
    if (!state.autoPlay || count < 2) return undefined;
    const timer = window.setInterval(() => {
      setState((current) => ({ ...current, index: (clampPosition(current.index, count) + 1) % count }));
    }, AUTO_PLAY_MS);
    return () => window.clearInterval(timer);
  }, [state.autoPlay, count]);

  const moveTo = (index: number): void => setState((current) => ({ ...current, index: ((index % count) + count) % count }));

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>): void => {
    if (count === 0) return;
    const keys: Record<string, () => void> = {
      ArrowLeft: () => moveTo(position - 1),
      ArrowRight: () => moveTo(position + 1),
      Home: () => moveTo(0),
      End: () => moveTo(count - 1),
    };
    const action = keys[event.key];
    if (action === undefined) return;
    event.preventDefault();
    action();
  };

  return (
    <section className="app-panel p-4" aria-labelledby="deck-title" data-testid="today-deck">
      <div className="mb-3 flex items-center justify-between gap-2">
        <h2 id="deck-title" className="text-base font-semibold text-ink-950">
          相识卡片
        </h2>
        {count > 0 && (
          <div className="flex items-center gap-2 text-xs text-ink-500">
            <span data-testid="deck-counter">
              {position + 1}
              {' / '}
              {count}
            </span>
            <button
              type="button"
              className="app-button-ghost !h-7 !px-2 text-xs"
              title={state.autoPlay ? '暂停自动播放' : '开始自动播放'}
              onClick={() => setState((current) => ({ ...current, autoPlay: !current.autoPlay }))}
            >
              {state.autoPlay ? '⏸ 暂停' : '▶ 播放'}
            </button>
          </div>
        )}
      </div>
      {cards === null ? (
        <Spinner label="正在加载今日关注" />
      ) : count === 0 ? (
        <p className="py-10 text-center text-sm text-ink-500">暂无相识</p>
      ) : (
        <>
          <div className="relative h-64 overflow-hidden outline-none" tabIndex={0} onKeyDown={onKeyDown} aria-roledescription="carousel">
            {visibleCards(count, position).map(({ index, offset, zIndex }) => {
              const card = cards[index] as DeckCard;
              const current = offset === 0;
              const name = showBidiControls(card.person.name);
              const lastContact = current ? dateText(card.person.lastContactAt, 'monthDay') : null;
              return (
                <div
                  key={`${card.person.id}-${index}`}
                  data-deck-offset={offset}
                  className="absolute left-1/2 top-2 w-52 transition-all duration-300"
                  style={{
                    zIndex,
                    transform: `translateX(calc(-50% + ${offset * 120}px)) scale(${1 - Math.abs(offset) * 0.1})`,
                  }}
                >
                  {current ? (
                    // The card opens the profile and holds its own record button: the name is the
                    // card's button, its click area stretched over the card, so that no control
                    // sits inside another.
                    <div className={`${CARD_CLASS} app-row cursor-pointer border-moss-500`}>
                      <PersonAvatar name={card.person.name} avatar={card.person.avatar} size="lg" />
                      <button
                        type="button"
                        className="app-row-action flex items-center gap-1 rounded font-semibold text-ink-950"
                        aria-label={`打开${name}的人物档案`}
                        onClick={() => onOpenPerson(card.person.id)}
                        onKeyDown={(event) => activateByKey(event, () => onOpenPerson(card.person.id))}
                      >
                        <CardName card={card} />
                      </button>
                      <CardSubtitle card={card} />
                      {card.person.relationshipType !== null && card.person.relationshipType !== '' && (
                        <span className="rounded-full bg-moss-50 px-2 py-0.5 text-xs text-moss-700"><RecordText text={card.person.relationshipType} /></span>
                      )}
                      <span className="text-xs text-ink-500">
                        {lastContact === null ? '暂无联系记录' : `上次联系 ${lastContact}`}
                      </span>
                      <button type="button" className="app-button-primary !h-8 text-xs" data-testid="deck-record" onClick={() => onRecord(card.person.id)}>
                        记录联系
                      </button>
                    </div>
                  ) : (
                    <button
                      type="button"
                      tabIndex={-1}
                      aria-label={`选择${name}`}
                      className={`${CARD_CLASS} w-full border-paper-200`}
                      onClick={() => moveTo(index)}
                      onKeyDown={(event) => activateByKey(event, () => moveTo(index))}
                    >
                      <PersonAvatar name={card.person.name} avatar={card.person.avatar} size="md" />
                      <span className="flex items-center gap-1 font-semibold text-ink-950">
                        <CardName card={card} />
                      </span>
                      <CardSubtitle card={card} />
                    </button>
                  )}
                </div>
              );
            })}
          </div>
          <div className="mt-3 flex items-center justify-center gap-2">
            <button type="button" className="app-button-ghost h-8 w-8 !p-0" aria-label="上一个相识" disabled={count < 2} onClick={() => moveTo(position - 1)}>
              <ChevronLeft size={16} aria-hidden="true" />
            </button>
            <div className="flex max-w-[60%] flex-wrap justify-center gap-1">
              {cards.map((card, index) => (
                <button
                  key={`${card.person.id}-dot`}
                  type="button"
                  aria-label={`选择${showBidiControls(card.person.name)}`}
                  aria-current={index === position}
                  className={`h-1.5 rounded-full transition-all ${index === position ? 'w-4 bg-moss-600' : 'w-1.5 bg-paper-300'}`}
                  onClick={() => moveTo(index)}
                />
              ))}
            </div>
            <button type="button" className="app-button-ghost h-8 w-8 !p-0" aria-label="下一个相识" disabled={count < 2} onClick={() => moveTo(position + 1)}>
              <ChevronRight size={16} aria-hidden="true" />
            </button>
          </div>
        </>
      )}
    </section>
  );
}
