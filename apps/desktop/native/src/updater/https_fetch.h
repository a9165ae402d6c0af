#pragma once

// One HTTPS GET with libcurl, for the update feed and the update package. Only https is
// spoken, also after a redirect (a redirect to plain http fails), the certificate and the
// host name are always checked, the whole request has one time limit, and the body may
// not grow past a cap, whether or not the server announces its size.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "updater/byte_string.h"

namespace quillory {

struct HttpsRequest {
  std::string url;
  long timeout_ms = 0;              // 0: no limit
  uint64_t max_bytes = 1 << 20;     // the cap of the body
  std::filesystem::path ca_file;    // empty: the system's certificate store
};

struct FetchObserver {
  // Once, before the first byte of the body (or at the end of an empty body): the size the
  // server announced, none when it announced none (a chunked response).
  std::function<void(std::optional<uint64_t> content_length)> started;
  // For every piece of the body as it arrives.
  std::function<void(uint64_t chunk_length)> received;
};

// The body of a 2xx answer; otherwise a Chinese sentence that says what went wrong.
Result<ByteString, std::string> https_get(const HttpsRequest& request,
                                           const FetchObserver& observer = {});

}  // namespace quillory
