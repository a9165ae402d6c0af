#pragma once

// Graph nodes and edges made from the stored records they show. Records written by other
// tools or older versions never fail: a missing or mistyped name gives "", optional texts
// that are absent, empty or not text give null, mistyped numbers take their defaults, and
// links that are no UUID or name no record are left out.
//
// Which records become nodes, which links become edges and the degree of each node are
// the graph builder's business; these only fill in what one record (or one link) shows.

#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "features/graph/graph_data.h"
#include "json/value.h"
#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

// Node kinds.
inline constexpr std::string_view kSelfNode = "self";
inline constexpr std::string_view kPersonNode = "person";
inline constexpr std::string_view kOrganizationNode = "organization";
inline constexpr std::string_view kTagNode = "tag";
inline constexpr std::string_view kProjectNode = "project";

// Edge kinds.
inline constexpr std::string_view kSelfPersonEdge = "self_person";
inline constexpr std::string_view kRelationshipEdge = "relationship";
inline constexpr std::string_view kPersonOrganizationEdge = "person_organization";
inline constexpr std::string_view kPersonTagEdge = "person_tag";
inline constexpr std::string_view kProjectPersonEdge = "project_person";
inline constexpr std::string_view kProjectOrganizationEdge = "project_organization";
inline constexpr std::string_view kProjectTagEdge = "project_tag";

// The links of an array field: its elements that are UUID texts (any of the four forms),
// stored order, repeats kept. Anything but an array gives none.
std::vector<Uuid> graph_link_array(const EntityDocument& record, std::string_view field);

// `id`, `type`, `label`, `ref_id`, `title`, `avatar` and `color` from the record; `tags`,
// `size` and `metadata` null, `degree` 0.
GraphNode make_graph_node(const EntityDocument& record, std::string_view node_type);

// The owner's node, with what the owner's card shows in its metadata: {bio, city, email}
// as the owner profile reads them (text or null).
GraphNode make_self_node(const EntityDocument& profile);

// A person's node: make_graph_node, with `tags` the names of the existing tags among the
// person's `tag_ids` (each once, in snapshot order of the tags) and the person metadata.
GraphNode make_person_node(const EntityDocument& person, const IndexedSnapshot& records,
                           bool stale_90d);

// What the graph screen filters, colours and searches persons by, keys in byte order:
//   bio               the person's `notes` (text or null)
//   importance        3 unless an integer
//   is_stale_90d      as given: no contact for 90 days or more
//   is_starred        true only for JSON true
//   organization_name the `name` of the organization the person names (text or null)
//   tag_color         the first of tag_colors, or null
//   tag_colors        the colours of the person's existing tags, in the order of `tags`,
//                     tags without a colour passed over
//   tag_ids           the numeric ids of the person's `tag_ids` UUIDs that name a tag
//                     record, stored order, repeats kept
// Only an array of `tag_ids` counts.
json::Value person_node_metadata(const EntityDocument& person, const IndexedSnapshot& records,
                                 bool stale_90d);

// {direction ("undirected" unless a non-empty text), notes (non-empty text or null),
// relationship_id, strength (as the edge's own)}.
json::Value relationship_edge_metadata(const EntityDocument& relationship);

// `id` as given, `source` and `target` canonical, `type` and `edge_type` the kind, every
// other field null.
GraphEdge make_graph_edge(std::string id, const Uuid& source, const Uuid& target,
                          std::string_view edge_type);

// The edge of each kind between the given ends, every field set as that kind sets it. The
// ends are what the builder resolved from the stored links.
GraphEdge self_person_edge(const EntityDocument& profile, const EntityDocument& person);
GraphEdge relationship_edge(const EntityDocument& relationship, const Uuid& source,
                            const Uuid& target);
GraphEdge person_organization_edge(const EntityDocument& person, const Uuid& organization);
GraphEdge person_tag_edge(const Uuid& person, const Uuid& tag);
GraphEdge project_person_edge(const Uuid& project, const Uuid& person);
GraphEdge project_organization_edge(const Uuid& project, const Uuid& organization);
GraphEdge project_tag_edge(const Uuid& project, const Uuid& tag);

}  // namespace quillory
