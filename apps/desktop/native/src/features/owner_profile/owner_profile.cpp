/*
 * Binds the two JSON shapes of the owner profile and builds the profile view from a stored record.
 * The payload shape reads the patch the page sends, the view shape writes the answer, and
 * kRegistered registers the two together; read_json and write_json only forward to them.
 * build_owner_profile reads each key through the record readers, so a missing or ill-typed stored
 * value gives an empty name or an absent optional, never an error.
 */
#include "features/owner_profile/owner_profile.h"

#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = OwnerProfilePayload;
using V = OwnerProfile;

// The array form needs all seven positions: no field has a default.
constexpr auto kPayload = shapes::shape<P>("OwnerProfilePayload",
                                             field("name", &P::name).optional(),
                                             field("avatar", &P::avatar).optional(),
                                             field("title", &P::title).optional(),
                                             field("bio", &P::bio).optional(),
                                             field("city", &P::city).optional(),
                                             field("phone", &P::phone).optional(),
                                             field("email", &P::email).optional());

// Only id and name are plain keys here; the other keys are optional and are written as null when
// absent. The order of the fields is the key order that KeyOrderGolden pins.
constexpr auto kView = shapes::shape<V>("OwnerProfile",
                                          field("id", &V::id),
                                          field("name", &V::name),
                                          field("avatar", &V::avatar).optional(),
                                          field("title", &V::title).optional(),
                                          field("bio", &V::bio).optional(),
                                          field("city", &V::city).optional(),
                                          field("phone", &V::phone).optional(),
                                          field("email", &V::email).optional());

const shapes::Registered kRegistered(kPayload, kView);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, OwnerProfilePayload& out) {
  return kPayload.read(value, out);
}

void write_json(const OwnerProfile& profile, std::string& out) { kView.write(profile, out); }

OwnerProfile build_owner_profile(const EntityDocument& profile) {
  OwnerProfile view;
  view.id = record_id(profile);
  // record_text gives the empty string for a non-text name: a stored name of 7 reads as "".
  view.name = record_text(profile, "name");
  // As the tests show, an empty stored text and a non-text value both come back absent, so a
  // stored avatar of "" shows as null.
  view.avatar = record_optional_text(profile, "avatar");
  view.title = record_optional_text(profile, "title");
  view.bio = record_optional_text(profile, "bio");
  // The body is taken as it stands: a body of "" gives a bio of "", and a record without a body
  // leaves bio absent. For example, a stored bio of "" with a body of "Body.\n" shows "Body.\n".
  if (!view.bio) view.bio = profile.body;
  view.city = record_optional_text(profile, "city");
  view.phone = record_optional_text(profile, "phone");
  view.email = record_optional_text(profile, "email");
  return view;
}

}  // namespace quillory
