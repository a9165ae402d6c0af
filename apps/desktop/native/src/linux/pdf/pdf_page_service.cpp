#include "linux/pdf/pdf_page_service.h"

#include <glib.h>

#include <cstdio>
#include <string_view>
#include <utility>

#include "base/sha256.h"
#include "features/archives/attachment_files.h"
#include "linux/pdf/pdf_helper.h"
#include "linux/threads/command_runner.h"
#include "linux/threads/main_thread.h"
#include "state/app_state.h"

namespace quillory {
namespace {

constexpr std::string_view kPdfFailed = "PDF 页面绘制失败：";
// One line per helper run that hit a limit: a page that sharing the machine may have stopped
// is drawn once more; any other fails its document for the run.
constexpr std::string_view kPdfOverLimit = "PDF 页面超出限制：";

// While helpers run, the queue looks every so often for documents no one looks at any more
// (the preview closed, another document opened) and stops their helpers, so that what the
// person opens next does not wait for them: a stop ends a helper at once, so one is gone
// within this and a little more after its last asker.
constexpr guint kWatchMs = 25;

}  // namespace

PdfPageService::PdfPageService(std::filesystem::path helper, CommandRunner& runner, AppState& state)
    : helper_(std::move(helper)),
      runner_(runner),
      state_(state),
      queue_(kHelpers, [this](std::size_t slot, const PdfPageJob& job, std::stop_token stop,
                              PdfPageQueue::Finish finish) { draw_on_slot(slot, job, std::move(stop), std::move(finish)); }) {}

PdfPageService::~PdfPageService() {
  if (watch_ != 0) g_source_remove(watch_);
}

int PdfPageService::watch(void* self) {
  auto& service = *static_cast<PdfPageService*>(self);
  service.queue_.stop_unwanted();
  if (service.queue_.running() > 0) return G_SOURCE_CONTINUE;
  service.watch_ = 0;
  return G_SOURCE_REMOVE;
}

void PdfPageService::draw_on_slot(std::size_t slot, const PdfPageJob& job, std::stop_token stop,
                                  PdfPageQueue::Finish finish) {
  if (watch_ == 0) watch_ = g_timeout_add(kWatchMs, watch, this);
  auto shared_finish = std::make_shared<PdfPageQueue::Finish>(std::move(finish));
  const bool queued = workers_[slot].post(
      [helper = helper_, bytes = job.bytes, key = job.document, page = job.page, width = job.width, stop, shared_finish] {
        Result<std::string, ChildFailure> drawn = run_pdf_helper(helper, *bytes, page, width, stop);
        PdfPageDrawn outcome;
        if (drawn.ok()) {
          outcome.answer = std::move(drawn).value();
        } else if (drawn.error().kind != ChildFailure::Kind::Cancelled && !pdf_helper_without_sandbox(drawn.error())) {
          outcome.over_limit = drawn.error().over_limit();
          outcome.stop = drawn.error().stop;
          outcome.usage = drawn.error().usage;
          const std::string_view prefix = outcome.over_limit ? kPdfOverLimit : kPdfFailed;
          // A limit's line names the limits, so that what reads the log need not know them.
          const ChildLimits limits = pdf_helper_limits();
          const std::string named = outcome.over_limit ? " (limits: " + std::to_string(limits.cpu.count()) +
                                                             " s of CPU, " + std::to_string(limits.wall.count() / 1000) +
                                                             " s in all)"
                                                       : "";
          std::fprintf(stderr, "%.*s%s %d: %s%s\n", static_cast<int>(prefix.size()), prefix.data(), key.c_str(), page,
                       drawn.error().what.c_str(), named.c_str());
        }
        post_to_main_thread([shared_finish, outcome = std::move(outcome)]() mutable { (*shared_finish)(std::move(outcome)); });
      });
  if (!queued) post_to_main_thread([shared_finish] { (*shared_finish)(PdfPageDrawn{}); });
}

void PdfPageService::queue(const Document& document, int page, int width, std::function<bool()> wanted,
                           std::function<void(std::optional<std::string>)> done) {
  queue_.submit(PdfPageJob{document.key, document.bytes, page, width, std::move(wanted), std::move(done)});
}

// The page list is read in line with the commands, so against the workspace they see (a
// preview opened right after an upload finds the file, one after a delete does not); the
// pages then take the bytes it read, and wait for no command.
void PdfPageService::ask(const Uuid& name, int page, int width, std::function<bool()> wanted,
                         std::function<void(std::optional<std::string>)> done) {
  if (page != 0 && document_.bytes != nullptr && document_.name == name) {
    return queue(document_, page, width, std::move(wanted), std::move(done));
  }
  struct Asker {
    std::function<bool()> wanted;
    std::function<void(std::optional<std::string>)> done;
  };
  auto asker = std::make_shared<Asker>(Asker{std::move(wanted), std::move(done)});
  const bool queued = runner_.run_in_line([this, name, page, width, asker] {
    Result<AttachmentFile> file = read_attachment(state_, name);
    std::optional<Document> read;
    if (file.ok()) {
      auto bytes = std::make_shared<const std::string>(std::move(file->bytes));
      read = Document{name, bytes, sha256_hex(*bytes)};
    }
    post_to_main_thread([this, page, width, asker, read = std::move(read)] {
      if (!read) {
        if (asker->wanted()) asker->done(std::nullopt);
        return;
      }
      document_ = *read;
      queue(*read, page, width, std::move(asker->wanted), std::move(asker->done));
    });
  });
  if (!queued && asker->wanted()) asker->done(std::nullopt);
}

}  // namespace quillory
