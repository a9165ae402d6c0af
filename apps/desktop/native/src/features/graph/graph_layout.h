#pragma once

// Where the graph screen draws each node, worked out here so that the page only draws: a
// force layout (every node pushes every other away, each edge pulls its two ends together
// like a spring, and a weak pull keeps the whole near the origin), summed with a
// Barnes-Hut tree and run on a few threads for a fixed number of steps that shrinks as the
// graph grows.
//
// Positions are pixels around the origin, neighbouring nodes a hundred or more apart.
// The same graph gives the same positions on every run: the starting places come from the
// node ids, never from a clock or a random device, and each step reads only the positions
// of the step before, whatever the number of threads.
//
// A graph drawn again after a change starts from the positions of the last one: a node
// that was there keeps its position exactly, a node that went is dropped, and only the new
// nodes are laid out, starting beside their neighbours.

#include "features/graph/graph_data.h"

namespace quillory {

// Fills `x` and `y` of every node of `graph`. A node that has a position in `previous`
// (the last layout of the same workspace; none for a first one) keeps it.
void lay_out_graph(GraphData& graph, const GraphData* previous);

}  // namespace quillory
