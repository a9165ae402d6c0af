#pragma once

// The PDF pages the window asks for: one service, built by the composition root, that the
// attachment route hands its requests. It reads the document asked for last once, in line
// with the commands, for all of its pages (scrolling asks for page after page); hands each
// page to the queue (pdf_page_queue.h), whose helpers run on workers of their own, away from
// the commands' line; while helpers run, it looks every so often for the ones no one waits
// for any more and stops them; and it says each helper run that failed on standard error,
// in one line (a run over a limit names the limits). Every call, and every answer, happens
// on the window's thread.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "base/uuid.h"
#include "linux/pdf/pdf_page_queue.h"
#include "linux/threads/serial_worker.h"

namespace quillory {

class AppState;
class CommandRunner;

class PdfPageService {
 public:
  // Draws with the helper program `helper`; reads documents from `state`'s workspace in
  // `runner`'s line. Both outlive the service.
  PdfPageService(std::filesystem::path helper, CommandRunner& runner, AppState& state);
  PdfPageService(const PdfPageService&) = delete;
  PdfPageService& operator=(const PdfPageService&) = delete;
  ~PdfPageService();

  // Page 0: the page list as JSON text; page n: that page as a PNG image `width` pixels wide.
  // `done` takes the answer, or none when the file is missing or no PDF that can be drawn
  // within the bounds; at most once, and not at all once `wanted` is false.
  void ask(const Uuid& name, int page, int width, std::function<bool()> wanted,
           std::function<void(std::optional<std::string>)> done);

 private:
  // How many helpers may run at once: pages in view come quickly while a slow document
  // draws, and no more than this many helpers' limits are ever spent at a time.
  static constexpr std::size_t kHelpers = 2;

  struct Document {
    Uuid name;
    std::shared_ptr<const std::string> bytes;
    std::string key;  // the SHA-256 of the bytes: a failed document is known by its content
  };

  void queue(const Document& document, int page, int width, std::function<bool()> wanted,
             std::function<void(std::optional<std::string>)> done);
  // Runs one helper on the slot's worker; its end goes back to the queue on the window's
  // thread.
  void draw_on_slot(std::size_t slot, const PdfPageJob& job, std::stop_token stop, PdfPageQueue::Finish finish);
  static int watch(void* self);

  std::filesystem::path helper_;
  CommandRunner& runner_;
  AppState& state_;
  // Which page is drawn next; its helpers run on the workers below, one per slot.
  PdfPageQueue queue_;
  std::array<SerialWorker, kHelpers> workers_;
  // The PDF whose pages were asked for last; an attachment's name always names the same
  // bytes.
  Document document_;
  unsigned watch_ = 0;  // the timer of `watch` while it runs
};

}  // namespace quillory
