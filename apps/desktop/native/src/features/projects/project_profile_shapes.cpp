/*
 * Defines the JSON shapes of the project profile and graph types and the write_json overloads that
 * write each value through its shape. Each shape names its type and lists its fields in the order
 * their keys are written, with some fields marked optional. Composite types such as the profile
 * and the graph hold values of the other types defined here. All nine shapes are registered
 * together once through kRegistered.
 */
#include "features/projects/project_profile_shapes.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using MP = ProjectMemberPerson;
using MO = ProjectMemberOrganization;
using I = ProjectInteractionItem;
using R = ProjectReminderItem;
using S = ProjectStats;
using P = ProjectProfile;
using N = ProjectGraphNode;
using E = ProjectGraphEdge;
using G = ProjectGraph;

// A person member: the nested person, the role and the influence level are required, and only
// notes is optional.
constexpr auto kMemberPerson = shapes::shape<MP>("ProjectMemberPerson",
                                                   field("person", &MP::person),
                                                   field("role", &MP::role),
                                                   field("influence_level", &MP::influence_level),
                                                   field("notes", &MP::notes).optional());

// Like the person member without an influence level: the organization and the role are required,
// and notes is optional.
constexpr auto kMemberOrganization = shapes::shape<MO>("ProjectMemberOrganization",
                                                         field("organization", &MO::organization),
                                                         field("role", &MO::role),
                                                         field("notes", &MO::notes).optional());

// An interaction shown on a project. The five members from summary to mood are optional; id,
// title, type, occurred_at, both times and persons are required.
constexpr auto kInteraction = shapes::shape<I>("ProjectInteractionItem",
                                                 field("id", &I::id),
                                                 field("title", &I::title),
                                                 field("interaction_type", &I::interaction_type),
                                                 field("occurred_at", &I::occurred_at),
                                                 field("summary", &I::summary).optional(),
                                                 field("details", &I::details).optional(),
                                                 field("next_action", &I::next_action).optional(),
                                                 field("next_follow_up_at", &I::next_follow_up_at).optional(),
                                                 field("mood", &I::mood).optional(),
                                                 field("created_at", &I::created_at),
                                                 field("updated_at", &I::updated_at),
                                                 field("persons", &I::persons));

// A reminder carries both its stored status and effective_status as required keys, and only notes
// is optional.
constexpr auto kReminder = shapes::shape<R>("ProjectReminderItem",
                                              field("id", &R::id),
                                              field("title", &R::title),
                                              field("reminder_type", &R::reminder_type),
                                              field("due_at", &R::due_at),
                                              field("status", &R::status),
                                              field("effective_status", &R::effective_status),
                                              field("notes", &R::notes).optional(),
                                              field("created_at", &R::created_at),
                                              field("updated_at", &R::updated_at));

// Four counts, none of them optional.
constexpr auto kStats = shapes::shape<S>("ProjectStats",
                                           field("people_count", &S::people_count),
                                           field("organization_count", &S::organization_count),
                                           field("interaction_count", &S::interaction_count),
                                           field("pending_reminder_count", &S::pending_reminder_count));

// The profile gathers the project, its tags, both member lists, recent interactions, pending
// reminders and stats, and none of its fields is optional.
constexpr auto kProfile = shapes::shape<P>("ProjectProfile",
                                             field("project", &P::project),
                                             field("tags", &P::tags),
                                             field("people", &P::people),
                                             field("organizations", &P::organizations),
                                             field("recent_interactions", &P::recent_interactions),
                                             field("pending_reminders", &P::pending_reminders),
                                             field("stats", &P::stats));

// A graph node keeps ref_id apart from its own id, together with a type and a label; all four are
// required.
constexpr auto kNode = shapes::shape<N>("ProjectGraphNode",
                                          field("id", &N::id),
                                          field("type", &N::type),
                                          field("label", &N::label),
                                          field("ref_id", &N::ref_id));

// An edge has its own id, a source, a target and a type, all required.
constexpr auto kEdge = shapes::shape<E>("ProjectGraphEdge",
                                          field("id", &E::id),
                                          field("source", &E::source),
                                          field("target", &E::target),
                                          field("type", &E::type));

// The graph is written as its two lists, nodes first and then edges.
constexpr auto kGraph = shapes::shape<G>("ProjectGraph",
                                           field("nodes", &G::nodes),
                                           field("edges", &G::edges));

// A single registration covers all nine shapes; a shape added above is registered only if it is
// listed here too.
const shapes::Registered kRegistered(kMemberPerson, kMemberOrganization, kInteraction, kReminder,
                                     kStats, kProfile, kNode, kEdge, kGraph);

}  // namespace

// Each overload forwards to its shape's write with the same output string, so the text written
// follows that shape's field list.
void write_json(const ProjectMemberPerson& member, std::string& out) {
  kMemberPerson.write(member, out);
}
void write_json(const ProjectMemberOrganization& member, std::string& out) {
  kMemberOrganization.write(member, out);
}
void write_json(const ProjectInteractionItem& item, std::string& out) {
  kInteraction.write(item, out);
}
void write_json(const ProjectReminderItem& item, std::string& out) { kReminder.write(item, out); }
void write_json(const ProjectStats& stats, std::string& out) { kStats.write(stats, out); }
void write_json(const ProjectProfile& profile, std::string& out) { kProfile.write(profile, out); }
void write_json(const ProjectGraphNode& node, std::string& out) { kNode.write(node, out); }
void write_json(const ProjectGraphEdge& edge, std::string& out) { kEdge.write(edge, out); }
void write_json(const ProjectGraph& graph, std::string& out) { kGraph.write(graph, out); }

}  // namespace quillory
