/*
 * Answers each request to the app scheme. Only the exact app host with no port or user info is
 * served. A decoded path under the attachments prefix goes to the file or PDF source, and any
 * other path is served from the embedded asset store with the content policy and nosniff headers.
 * Attachment and PDF answers arrive later, so the file path holds a strong reference to the
 * request and the PDF path only a weak one. The sources live on the heap for as long as the scheme
 * registration keeps them.
 */
#include "linux/routes/scheme_handler.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "linux/desktop/app_identity.h"
#include "linux/routes/asset_route.h"
#include "linux/routes/attachment_route.h"
#include "linux/routes/asset_store.h"
#include "linux/routes/content_policy.h"
#include "linux/routes/content_type.h"

namespace quillory {
namespace {

// Ends the load with a GIO error rather than an HTTP response, so the page sees a failed load with
// no status.
void fail(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The body is a memory stream over a GBytes copy of `bytes`; the extra headers come from
// attachment_headers for `delivery`.
void finish_with(WebKitURISchemeRequest* request, guint status, const char* reason, std::string bytes,
                 const AttachmentDelivery& delivery) {
  GBytes* body = g_bytes_new(bytes.data(), bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes.size()));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, delivery.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : attachment_headers(delivery)) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These release only this function's own references.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void not_found(WebKitURISchemeRequest* request) {
  // Unlike fail(), this gives the page a real 404 response it can read.
  finish_with(request, 404, "Not Found", "not found", {"text/plain; charset=utf-8", {}});
}

// WebKit holds the request until its load completes or is stopped (the page aborted the
// fetch, moved away, or the image went), so a weak reference tells whether anyone still
// waits: a request that is gone is neither drawn nor answered.
std::shared_ptr<GWeakRef> weak_request(WebKitURISchemeRequest* request) {
  // The deleter clears the weak reference before freeing it, once the last lambda that holds the
  // shared pointer is gone.
  std::shared_ptr<GWeakRef> weak(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(weak.get(), request);
  return weak;
}

void on_pdf_request(WebKitURISchemeRequest* request, PdfPagesRequest asked, const PdfPagesSource& source) {
  if (!source) return not_found(request);
  // Page 0 asks for the page list, which is answered as JSON; any other page is a drawn image,
  // answered as PNG.
  const AttachmentDelivery delivery{asked.page == 0 ? "application/json" : "image/png", {}};
  std::shared_ptr<GWeakRef> weak = weak_request(request);
  PdfPagesAsker asker;
  // Checks whether the request is still alive without holding on to it: the strong reference from
  // g_weak_ref_get is dropped at once.
  asker.wanted = [weak] {
    gpointer live = g_weak_ref_get(weak.get());
    if (live == nullptr) return false;
    g_object_unref(live);
    return true;
  };
  // Answers only a request that still exists, then drops the strong reference taken for that
  // answer.
  asker.done = [weak, delivery](std::optional<std::string> answer) {
    auto* live = static_cast<WebKitURISchemeRequest*>(g_weak_ref_get(weak.get()));
    if (live == nullptr) return;
    if (answer) {
      finish_with(live, 200, "OK", std::move(*answer), delivery);
    } else {
      not_found(live);
    }
    g_object_unref(live);
  };
  source(asked, std::move(asker));
}

// Anything below the attachments prefix is an attachment or nothing: never the page.
void on_attachment_request(WebKitURISchemeRequest* request, std::string_view path, std::string_view query,
                           const AttachmentSources& sources) {
  // A path that attachment_route rejects gets a 404 and never falls through to the page's assets.
  const std::optional<AttachmentRoute> route = attachment_route(path);
  if (!route) return not_found(request);
  if (route->kind == AttachmentRoute::Kind::PageList) {
    return on_pdf_request(request, {route->name, 0, 0}, sources.pdf_pages);
  }
  if (route->kind == AttachmentRoute::Kind::PageImage) {
    // page_image_width reads the drawn width from the query text.
    return on_pdf_request(request, {route->name, route->page, page_image_width(query)}, sources.pdf_pages);
  }
  if (!sources.files) return not_found(request);
  // This strong reference keeps the request valid until the answer arrives, even after a stopped
  // load; it is dropped once the request is finished.
  g_object_ref(request);
  sources.files(route->name, [request](std::optional<AttachmentAnswer> answer) {
    if (answer) {
      const AttachmentDelivery delivery =
          attachment_delivery(answer->mime_type.value_or(""), answer->file_name.value_or(""));
      finish_with(request, 200, "OK", std::move(answer->bytes), delivery);
    } else {
      not_found(request);
    }
    g_object_unref(request);
  });
}

void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
  const char* uri_text = webkit_uri_scheme_request_get_uri(request);
  // Parsed with the encoded flag, so the path stays escaped until it is unescaped as a whole
  // below; an address that cannot be parsed fails the load.
  GUri* uri = g_uri_parse(uri_text, G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr) return fail(request, "invalid address");
  const char* host = g_uri_get_host(uri);
  const bool ours = host != nullptr && std::string_view(host) == kAppHost && g_uri_get_port(uri) == -1 &&
                    g_uri_get_userinfo(uri) == nullptr;
  // A null result, meaning an escape that GLib refuses, is treated like a foreign host.
  char* decoded = g_uri_unescape_string(g_uri_get_path(uri), nullptr);
  const char* query = g_uri_get_query(uri);
  // Copied before g_uri_unref frees the string it points into.
  const std::string query_text = query != nullptr ? query : "";
  g_uri_unref(uri);
  if (!ours || decoded == nullptr) {
    g_free(decoded);
    return fail(request, "not found");
  }
  const std::string_view path(decoded);
  if (is_attachment_path(path)) {
    // Copied because `decoded` is freed before the attachment call.
    const std::string copy(path);
    g_free(decoded);
    return on_attachment_request(request, copy, query_text, *static_cast<const AttachmentSources*>(data));
  }
  const AssetStore& store = AssetStore::embedded();
  // resolve_asset_key turns the decoded path into a key, asking the store through the callback
  // which keys it holds.
  const std::string key =
      resolve_asset_key(decoded, [&](std::string_view k) { return store.contains(k); });
  g_free(decoded);
  auto asset = store.read(key);
  // A missing or unreadable asset fails the load with the store's error text.
  if (!asset.ok()) return fail(request, asset.error());
  const std::string& bytes = asset->bytes;

  GBytes* body = g_bytes_new(bytes.data(), bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes.size()));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  const std::string type(content_type_for_path(key));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // Explicit headers replace the response's own, so the type goes there as well.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(kContentSecurityPolicy).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, AttachmentSources attachments) {
  const std::string scheme(kAppScheme);
  // WebKit owns this pointer through the registration, and the destroy callback deletes it.
  auto* sources = new AttachmentSources(std::move(attachments));
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), on_app_request, sources,
      [](gpointer data) { delete static_cast<AttachmentSources*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillory
