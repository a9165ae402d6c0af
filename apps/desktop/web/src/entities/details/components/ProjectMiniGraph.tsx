import type { ProjectGraph } from '../../records';
import { layoutMiniGraph, MINI_GRAPH_HEIGHT, MINI_GRAPH_WIDTH } from './projectMiniGraphLayout';

export interface ProjectMiniGraphProps {
  graph: ProjectGraph | null | undefined;
}

export function ProjectMiniGraph({ graph }: ProjectMiniGraphProps): JSX.Element {
  const layout = layoutMiniGraph(graph);
  if (layout === null) {
    return <p className="rounded-2xl border border-dashed border-paper-300 px-4 py-6 text-center text-sm text-ink-500">暂无项目局部图谱。</p>;
  }
  return (
    <svg
      viewBox={`0 0 ${MINI_GRAPH_WIDTH} ${MINI_GRAPH_HEIGHT}`}
      className="w-full rounded-2xl"
      style={{ background: '#090d18' }}
      data-testid="project-mini-graph"
      role="img"
      aria-label="项目局部图谱"
    >
      {layout.edges.map((edge, index) => (
        <line key={`${edge.id}-${index}`} x1={edge.x1} y1={edge.y1} x2={edge.x2} y2={edge.y2} stroke="rgba(148,163,184,.35)" strokeWidth={1.4} />
      ))}
      {layout.nodes.map((placed, index) => (
        <g key={`${placed.node.id}-${index}`} data-node-type={placed.node.type}>
          <circle cx={placed.x} cy={placed.y} r={placed.radius} fill={placed.fill} />
          <text x={placed.x} y={placed.y + placed.radius + 12} textAnchor="middle" fill="#cbd5e1" fontSize={10}>
            {placed.caption}
          </text>
        </g>
      ))}
    </svg>
  );
}
