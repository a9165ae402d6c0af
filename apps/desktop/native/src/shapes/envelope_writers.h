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
inline constexpr auto kMutationResultShape =
    shapes::shape<MutationResult<T>>("MutationResult",
                                     shapes::field("data", &MutationResult<T>::data).optional(),
                                     shapes::field("persistence", &MutationResult<T>::persistence),
                                     shapes::field("operation_id", &MutationResult<T>::operation_id)
                                         .optional()
                                         .omit_when_none(),
                                     shapes::field("warnings", &MutationResult<T>::warnings));

// items, total, limit, offset.
template <class T>
inline constexpr auto kPageShape = shapes::shape<Page<T>>("Page",
                                                          shapes::field("items", &Page<T>::items),
                                                          shapes::field("total", &Page<T>::total),
                                                          shapes::field("limit", &Page<T>::limit),
                                                          shapes::field("offset", &Page<T>::offset));

template <class T>
void write_json(const MutationResult<T>& result, std::string& out) {
  kMutationResultShape<T>.write(result, out);
}

template <class T>
void write_json(const Page<T>& page, std::string& out) {
  kPageShape<T>.write(page, out);
}

}  // namespace quillory
