/*
 * Performs one HTTPS GET with libcurl. The body streams into a Transfer through the on_body
 * callback, which enforces the byte cap and reports each chunk to the observer. Transfer::start
 * calls observer->started exactly once: at the first chunk, or after the transfer when the body
 * was empty. When curl fails, failure_text combines the curl code with Transfer's flags to explain
 * why. curl_ready runs libcurl's global setup once per process, before any handle is made.
 */
#include "updater/https_fetch.h"

#include <curl/curl.h>

#include <mutex>

namespace quillory {
namespace {

constexpr long kMaxRedirects = 5;

// call_once makes the setup safe across threads. Its outcome is cached, so a failed setup is not
// retried and every later call fails.
bool curl_ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

// Shared between on_body and https_get. started keeps start() to a single run, and too_large and
// observer_failed tell failure_text why the callback returned 0.
struct Transfer {
  CURL* curl = nullptr;
  const HttpsRequest* request = nullptr;
  const FetchObserver* observer = nullptr;
  std::string body;
  bool started = false;
  bool too_large = false;
  bool observer_failed = false;

  void start() {
    if (started) return;
    started = true;
    // curl reports -1 when the size was not announced, as with a chunked answer; announced then
    // stays empty.
    curl_off_t length = -1;
    std::optional<uint64_t> announced;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0) {
      announced = static_cast<uint64_t>(length);
      // curl refuses an announced size over the cap before any body arrives.
      if (*announced <= request->max_bytes) body.reserve(static_cast<size_t>(*announced));
    }
    if (observer->started) observer->started(announced);
  }
};

// A short return from this callback makes curl stop with CURLE_WRITE_ERROR. For example, with a
// cap of 1000 and a chunk of 7000, 0 + 7000 > 1000, so the chunk is refused before received is
// called.
size_t on_body(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const size_t length = size * count;
  // Exceptions, whether from append or from the observer's functions, must not pass back through
  // curl's C code, so they are turned into a stopped transfer.
  try {
    transfer.start();
    if (transfer.body.size() + length > transfer.request->max_bytes) {
      transfer.too_large = true;
      return 0;  // ends the transfer with a write error
    }
    transfer.body.append(data, length);
    if (transfer.observer->received) transfer.observer->received(length);
  } catch (...) {
    transfer.observer_failed = true;
    return 0;
  }
  return length;
}

std::string size_text(uint64_t bytes) { return std::to_string(bytes) + " 字节"; }

std::string failure_text(CURLcode code, const Transfer& transfer, long status,
                         const char* detail) {
  switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
      return "服务器答复 HTTP " + std::to_string(status);
    case CURLE_OPERATION_TIMEDOUT:
      return "请求超时（" + std::to_string(transfer.request->timeout_ms) + " 毫秒）";
    case CURLE_FILESIZE_EXCEEDED:
      return "内容超过上限 " + size_text(transfer.request->max_bytes);
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "只允许 HTTPS 地址";
    case CURLE_WRITE_ERROR:
      // A write error can come from either flag on Transfer; with neither set, the text falls
      // through to curl's own.
      if (transfer.too_large) return "内容超过上限 " + size_text(transfer.request->max_bytes);
      if (transfer.observer_failed) return "无法处理收到的内容";
      break;
    default:
      break;
  }
  // detail is filled by curl through CURLOPT_ERRORBUFFER; when it stayed empty, curl's generic
  // text for the code is used.
  return detail[0] != '\0' ? std::string(detail) : std::string(curl_easy_strerror(code));
}

}  // namespace

Result<ByteString, std::string> https_get(const HttpsRequest& request,
                                           const FetchObserver& observer) {
  if (!curl_ready()) return std::string("无法初始化网络库");
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return std::string("无法初始化网络库");
  Transfer transfer;
  transfer.curl = curl;
  transfer.request = &request;
  transfer.observer = &observer;
  // curl requires the error buffer to hold CURL_ERROR_SIZE bytes. Zeroing it lets failure_text
  // tell whether curl wrote anything.
  char detail[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // https is allowed for both the first address and every redirect, so a plain http address fails
  // with CURLE_UNSUPPORTED_PROTOCOL.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file.c_str());
  // Keeps curl from using signals, such as for its timeouts, which matters in a process with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A status of 400 or above ends the transfer with CURLE_HTTP_RETURNED_ERROR, before any of the
  // error page is kept.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  // Refuses a size the server announces over the cap before any body arrives
  // (CURLE_FILESIZE_EXCEEDED); a body with no announced size is held to the cap by on_body.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quillory updater");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // The status is read even after a failure, for failure_text's HTTP message.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  Result<ByteString, std::string> result = ByteString{};
  if (code != CURLE_OK) {
    result = failure_text(code, transfer, status, detail);
  } else if (status < 200 || status > 299) {
    result = "服务器答复 HTTP " + std::to_string(status);
  } else {
    try {
      // When the body was empty, on_body never ran; this call makes sure started still fires once.
      // The observer may throw here too.
      transfer.start();
      result = ByteString{std::move(transfer.body)};
    } catch (...) {
      result = std::string("无法处理收到的内容");
    }
  }
  // Reached on every path once the handle exists.
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace quillory
