#pragma once

// Writes a connected workspace's search index on a thread of its own, a slice of records at
// a time, so that a connect answers once the folder is scanned and reads go on while the
// index is being written. Each slice's rows are made away from the cache connection and
// handed to a writer that holds whatever guards that connection only for that slice, and
// a slice waits for a quiet moment first, so that the index does not compete with the
// reads of a screen being drawn. Builds run one at a time, in the order they were handed
// over; a build whose workspace is no longer the connected one stops at its next slice.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "base/result.h"
#include "cache/search_row.h"
#include "workspace/document_index.h"

namespace quillory {

inline constexpr std::string_view kIndexFailurePrefix = "无法重建搜索索引：";

// Records per slice: some tens of milliseconds of writing, one flushed commit each, so
// that a read that comes in the middle of one waits no longer than that for the connection.
inline constexpr size_t kSearchIndexSliceRecords = 4096;
// A quiet moment: this long without a call into the workspace.
inline constexpr std::chrono::milliseconds kSearchIndexQuietTime{250};
// How long a slice waits at most for a quiet moment: a workspace in constant use still
// gets its index.
inline constexpr std::chrono::milliseconds kSearchIndexQuietPatience{2000};

// How one build ends, for those who need the index whole.
class SearchIndexBuild {
 public:
  // Waits until the build ended: its success or the failure that stopped it; none when it
  // was given up (its workspace was replaced, or the builder is closing).
  std::optional<Status> wait();
  // Only the first call counts.
  void end(std::optional<Status> outcome);

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool ended_flag_ = false;
  std::optional<Status> outcome_;
};

class SearchIndexBuilder {
 public:
  // Writes one slice of rows in order; `first` is set on the first slice of a build (which
  // may be empty), whose writing starts the index afresh. Answers false when the build's
  // workspace is gone: the build is given up there.
  using WriteSlice = std::function<Result<bool>(std::span<const SearchIndexRow> rows, bool first)>;
  // How long until the workspace has been left alone long enough for the next slice; zero
  // or less when it has.
  using UntilQuiet = std::function<std::chrono::steady_clock::duration()>;

  explicit SearchIndexBuilder(size_t slice_records = kSearchIndexSliceRecords)
      : slice_records_(slice_records == 0 ? 1 : slice_records) {}
  // Gives up a build under way at its next slice, and those still waiting, and joins the
  // thread.
  ~SearchIndexBuilder();
  SearchIndexBuilder(const SearchIndexBuilder&) = delete;
  SearchIndexBuilder& operator=(const SearchIndexBuilder&) = delete;

  // Queues a build of one row per record, in the records' order; the thread starts with the
  // first build. Without `until_quiet`, slices follow each other at once. False when no
  // thread can be started: nothing was taken or queued, and `build` is left for the caller
  // to end.
  bool start(std::vector<DocumentRef>&& records, WriteSlice&& write,
             std::shared_ptr<SearchIndexBuild> build, UntilQuiet until_quiet = nullptr);

 private:
  struct Job {
    std::vector<DocumentRef> records;
    WriteSlice write;
    std::shared_ptr<SearchIndexBuild> build;
    UntilQuiet until_quiet;
  };

  void run();
  // One build, slice by slice; none when it was given up.
  std::optional<Status> build(Job& job);
  // Waits for the quiet moment before a slice; false when the builder is closing.
  bool wait_for_quiet(const UntilQuiet& until_quiet);

  const size_t slice_records_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace quillory
