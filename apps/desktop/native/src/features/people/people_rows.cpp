/*
 * Lists the seven person commands, each with its argument names and the entity types it reads and
 * writes; the three RecordTypeName specializations name the query and payload types the rows bind.
 * get, list and update read Organization, Tag, Person and Interaction. The profile reads eight
 * types, create reads only Organization and Tag, and delete reads only Person. Every mutating
 * command writes Person, and the three reads write nothing.
 */
#include "features/people/people_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/people/person_batch.h"
#include "features/people/person_batch_update.h"
#include "features/people/person_commands.h"
#include "features/people/person_payload.h"
#include "features/people/person_profile_command.h"
#include "features/people/person_query.h"
#include "shapes/envelope_writers.h"

namespace quillory {

template <>
struct RecordTypeName<PersonQuery> {
  static constexpr std::string_view value = "PersonQuery";
};
template <>
struct RecordTypeName<PersonPayload> {
  static constexpr std::string_view value = "PersonPayload";
};
template <>
struct RecordTypeName<PersonBatchPayload> {
  static constexpr std::string_view value = "PersonBatchPayload";
};

std::vector<CommandDefinition> people_rows() {
  using enum EntityType;
  return {
      command<&get_person>("get_person", {"id"}, Reads{Organization, Tag, Person, Interaction},
                           Writes{}),
      command<&list_persons>("list_persons", {"query"},
                             Reads{Organization, Tag, Person, Interaction}, Writes{}),
      command<&create_person>("create_person", {"payload"}, Reads{Organization, Tag},
                              Writes{Person}),
      command<&update_person>("update_person", {"id", "payload"},
                              Reads{Organization, Tag, Person, Interaction}, Writes{Person}),
      command<&delete_person>("delete_person", {"id"}, Reads{Person}, Writes{Person}),
      command<&get_person_profile>(
          "get_person_profile", {"id"},
          Reads{Organization, Tag, Person, Interaction, Project, Relationship, Reminder, Archive},
          Writes{}),
      command<&batch_update_persons>("batch_update_persons", {"payload"},
                                     Reads{Organization, Tag, Person}, Writes{Person}),
  };
}

}  // namespace quillory
