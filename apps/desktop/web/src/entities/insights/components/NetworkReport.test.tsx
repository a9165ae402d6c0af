import { describe, expect, it } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { NetworkReport } from './NetworkReport';

const STATS = (connected: number) => ({
  total_people: 12,
  total_relationships: 9,
  total_interactions: 4,
  relationship_types: [],
  most_connected: Array.from({ length: connected }, (_, index) => ({ id: index + 1, name: `P${index + 1}`, connections: 10 - index })),
  most_recent: [],
  tags: [],
});

describe('NetworkReport', () => {
  it('shows the four tiles, five of the connected people and the bridge people', async () => {
    installFakeBridge({ get_network_stats: STATS(10), get_bridge_people: { items: [{ id: 3, name: 'Bridge Ada', tags: [] }] } });
    renderWithQuery(<NetworkReport />);
    await waitFor(() => expect(screen.getAllByTestId('report-tile')).toHaveLength(4));
    expect(screen.getAllByTestId('report-tile').map((tile) => tile.textContent)).toEqual(['12联系人', '9关系', '4互动', '0标签']);
    const rows = screen.getByTestId('report-connected').querySelectorAll('li');
    expect(rows).toHaveLength(5);
    expect(rows[0]?.textContent).toBe('1P110 条关系');
    expect(rows[4]?.textContent).toBe('5P56 条关系');
    expect(screen.getByTestId('report-bridges').textContent).toContain('Bridge Ada');
  });

  it('leaves out the boxes of an empty workspace', async () => {
    installFakeBridge({ get_network_stats: STATS(0), get_bridge_people: { items: [] } });
    renderWithQuery(<NetworkReport />);
    await waitFor(() => expect(screen.getAllByTestId('report-tile')).toHaveLength(4));
    expect(screen.queryByTestId('report-connected')).toBeNull();
    expect(screen.queryByTestId('report-bridges')).toBeNull();
  });

  it('shows the failure as a whole and loads both again on retry', async () => {
    let fail = true;
    const bridge = installFakeBridge({
      get_network_stats: () => {
        if (fail) throw { code: 'workspace_unavailable', message: 'Workspace 未连接。', retryable: true };
        return STATS(1);
      },
      get_bridge_people: { items: [] },
    });
    renderWithQuery(<NetworkReport />);
    await waitFor(() => expect(screen.getByText('网络报告加载失败')).toBeTruthy());
    expect(screen.getByText('Workspace 未连接。')).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByText('重试'));
    await waitFor(() => expect(screen.getAllByTestId('report-tile')).toHaveLength(4));
    expect(bridge.calls.filter((call) => call.name === 'get_bridge_people')).toHaveLength(2);
  });
});
