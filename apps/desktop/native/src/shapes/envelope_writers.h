#pragma once

// Writers of the two result envelopes. They are templates over the data or item type, so
// they live apart from the envelope structs: include this header where results are turned
// into text, not where command bodies fill them.

#include <string>

#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "shapes/shape.h"

namespace quillory {

// data (null when none), persistence, operation_id only when there is one, warnings.
template <class T>
void write_json(const MutationResult<T>& result, std::string& out) {
  using R = MutationResult<T>;
  using shapes::field;
  static constexpr auto kShape =
      shapes::shape<R>("MutationResult",
                         field("data", &R::data).optional(),
                         field("persistence", &R::persistence),
                         field("operation_id", &R::operation_id).optional().omit_when_none(),
                         field("warnings", &R::warnings));
  kShape.write(result, out);
}

// items, total, limit, offset.
template <class T>
void write_json(const Page<T>& page, std::string& out) {
  using P = Page<T>;
  using shapes::field;
  static constexpr auto kShape = shapes::shape<P>("Page",
                                                    field("items", &P::items),
                                                    field("total", &P::total),
                                                    field("limit", &P::limit),
                                                    field("offset", &P::offset));
  kShape.write(page, out);
}

}  // namespace quillory
