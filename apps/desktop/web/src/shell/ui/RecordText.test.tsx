import { render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { RecordText } from './RecordText';
import { hasBidiControls, showBidiControls } from './bidi';
import { translateSubtree } from '../i18n/domTranslation';
import i18next from 'i18next';

describe('record text', () => {
  afterEach(async () => {
    await i18next.changeLanguage('zh-CN');
  });

  it('isolates a name with a right-to-left override and shows the control as a mark', () => {
    const { container } = render(<RecordText text={'moc.\u202Eelpmaxe'} />);
    const bdi = container.querySelector('bdi');
    expect(bdi).not.toBeNull();
    expect(bdi?.textContent).toBe('moc.⟦RLO⟧elpmaxe');
    expect(hasBidiControls(bdi?.textContent ?? '')).toBe(false);
    expect(showBidiControls('a\u2066b\u2069c\u200F')).toBe('a⟦LRI⟧b⟦PDI⟧c⟦RLM⟧');
  });

  it('is left as it is by the translator, while the text around it is translated', async () => {
    await i18next.changeLanguage('en');
    const { container } = render(
      <p>
        <span>名片</span>
        <RecordText text="家人" />
      </p>,
    );
    translateSubtree(container);
    expect(container.querySelector('span')?.textContent).toBe('Card');
    expect(container.querySelector('bdi')?.textContent).toBe('家人');
  });
});
