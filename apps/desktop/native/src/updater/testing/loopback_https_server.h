#pragma once

// A small HTTPS server on 127.0.0.1 for the updater's tests, in the test process. Its
// certificate is self-signed for the address 127.0.0.1 and made with the openssl program
// when the server starts; clients trust it by taking certificate() as their CA file. Each
// connection gets one answer, which the test writes whole (status line, headers, body), so
// that a test can send chunked bodies, redirects or errors; then the connection closes.
// Connections are served one at a time, and a stalled client is dropped after a short wait.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "base/file_descriptor.h"
#include "updater/testing/test_tools.h"

namespace quillory::testing {

// "HTTP/1.1 <status>" with a Content-Length and the body.
inline std::string http_answer(std::string_view body, std::string_view status = "200 OK") {
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: application/octet-stream\r\n" +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         std::string(body);
}

// The body in pieces of `piece` bytes, with no size announced.
inline std::string chunked_answer(std::string_view body, size_t piece) {
  std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  char size[32];
  for (size_t at = 0; at < body.size(); at += piece) {
    const std::string_view part = body.substr(at, piece);
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    answer += size;
    answer += part;
    answer += "\r\n";
  }
  return answer + "0\r\n\r\n";
}

inline std::string redirect_answer(std::string_view location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + std::string(location) +
         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// A socket on 127.0.0.1 that takes connections into its backlog and never answers: a host
// that cannot be reached in time.
class SilentListener {
 public:
  SilentListener() {
    socket_.reset(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!socket_.valid() || ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_.get(), 8) != 0 ||
        ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  uint16_t port() const { return port_; }

 private:
  FileDescriptor socket_;
  uint16_t port_ = 0;
};

class LoopbackHttpsServer {
 public:
  // `answer` gets the request's path and answers the whole response.
  using Answer = std::function<std::string(const std::string& path)>;

  LoopbackHttpsServer(const std::filesystem::path& folder, Answer answer)
      : answer_(std::move(answer)) {
    ::signal(SIGPIPE, SIG_IGN);
    certificate_ = folder / "server-cert.pem";
    const std::filesystem::path key = folder / "server-key.pem";
    if (run_tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                  "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key.string(), "-out",
                  certificate_.string(), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                  "subjectAltName=IP:127.0.0.1"}) != 0) {
      return;
    }
    context_ = SSL_CTX_new(TLS_server_method());
    if (context_ == nullptr ||
        SSL_CTX_use_certificate_file(context_, certificate_.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1) {
      return;
    }
    listener_.reset(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!listener_.valid() || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_.get(), 16) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  ~LoopbackHttpsServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (context_ != nullptr) SSL_CTX_free(context_);
  }
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  bool running() const { return thread_.joinable(); }
  uint16_t port() const { return port_; }
  const std::filesystem::path& certificate() const { return certificate_; }
  std::string url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int requests() const { return requests_; }

 private:
  void serve() {
    while (!stopping_) {
      pollfd waiting{listener_.get(), POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const FileDescriptor owned(::accept(listener_.get(), nullptr, nullptr));
      if (!owned.valid()) continue;
      const int client = owned.get();
      timeval limit{2, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      SSL* tls = SSL_new(context_);
      SSL_set_fd(tls, client);
      if (SSL_accept(tls) == 1) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
          const int got = SSL_read(tls, buffer, sizeof buffer);
          if (got <= 0) break;
          request.append(buffer, static_cast<size_t>(got));
        }
        const size_t start = request.find(' ');
        const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        if (end != std::string::npos) {
          ++requests_;
          const std::string answer = answer_(request.substr(start + 1, end - start - 1));
          for (size_t sent = 0; sent < answer.size();) {
            const int wrote = SSL_write(tls, answer.data() + sent,
                                        static_cast<int>(std::min<size_t>(answer.size() - sent, 16384)));
            if (wrote <= 0) break;
            sent += static_cast<size_t>(wrote);
          }
          SSL_shutdown(tls);
        }
      }
      SSL_free(tls);
      ERR_clear_error();
    }
  }

  Answer answer_;
  std::filesystem::path certificate_;
  SSL_CTX* context_ = nullptr;
  FileDescriptor listener_;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> requests_ = 0;
  std::thread thread_;
};

}  // namespace quillory::testing
