#pragma once

// The archive view from a stored archive record. Records written by other tools or older
// versions never fail it: texts take their defaults and a person that is gone, or a
// person id that is no UUID, shows as such.

#include "features/archives/archive_shapes.h"
#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

ArchiveDto build_archive_dto(const EntityDocument& archive, const IndexedSnapshot& records);

}  // namespace quillory
