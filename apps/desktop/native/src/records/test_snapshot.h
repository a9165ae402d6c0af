#pragma once

// Test-only: stored records as the commands see them, indexed.

#include <memory>
#include <utility>
#include <vector>

#include "model/document.h"
#include "records/record_index.h"

namespace quillory::testing {

// The records as a snapshot in the given order, indexed as commands see it.
inline IndexedSnapshot indexed_records(std::vector<EntityDocument> records) {
  WorkspaceSnapshot snapshot;
  for (EntityDocument& record : records) {
    snapshot.documents.push_back(std::make_shared<const EntityDocument>(std::move(record)));
  }
  snapshot.reindex();
  return IndexedSnapshot(std::move(snapshot));
}

}  // namespace quillory::testing
