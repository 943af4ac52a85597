/*
 * Serves the app's URI scheme from the embedded assets. install hands WebKit a heap-allocated
 * handler, which the destroy callback later deletes, and marks the scheme secure and CORS-enabled.
 * For each request, answerFor decides the answer. Any status but 200 ends as a not-found error.
 * Otherwise the body is streamed with its content type and, when present, the policy header.
 */
#include "asset_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <vector>

#include "asset_answer.h"
#include "config.h"
#include "shell/gobject_ptr.h"

namespace quentora {

namespace {

// Ends the request with a GIO not-found error that names what was missing. GErrorPtr frees the
// error when this function returns.
void finishNotFound(WebKitURISchemeRequest* request, const std::string& what) {
  const GErrorPtr error(
      g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", what.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// The body as bytes the stream reads from; the vector is freed with them.
GBytesPtr bytesOf(std::vector<std::uint8_t>&& body) {
  // The vector moves to the heap so its buffer outlives this call. The free function deletes the
  // vector once the GBytes is released.
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  return GBytesPtr(g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned));
}

}  // namespace

AssetSchemeHandler::AssetSchemeHandler(std::shared_ptr<const AssetProvider> assets)
    : assets_(std::move(assets)) {}

void AssetSchemeHandler::install(WebKitWebContext* context,
                                 std::shared_ptr<const AssetProvider> assets) {
  const std::string scheme(config::kUriScheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer handler) {
        static_cast<const AssetSchemeHandler*>(handler)->respond(request);
      },
      new AssetSchemeHandler(std::move(assets)),
      [](gpointer handler) { delete static_cast<AssetSchemeHandler*>(handler); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void AssetSchemeHandler::respond(WebKitURISchemeRequest* request) const {
  AssetAnswer answer = answerFor(webkit_uri_scheme_request_get_uri(request), *assets_);
  // Every non-200 answer is reported as not found, whatever its actual status.
  if (answer.status != 200) {
    finishNotFound(request, answer.missing);
    return;
  }

  // The length must be read here, before the body is moved out on the next line.
  const auto length = static_cast<gint64>(answer.body.size());
  const auto bytes = bytesOf(std::move(answer.body));
  // The memory stream keeps its own reference to the bytes, so releasing bytes at the end of scope
  // leaves the data readable.
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  // The one Content-Type: the headers below carry only the policy.
  webkit_uri_scheme_response_set_content_type(response.get(), answer.mimeType.c_str());
  if (answer.contentSecurityPolicy) {
    // Headers are built only when there is a policy, so answers without one carry no extra
    // headers.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy",
                                answer.contentSecurityPolicy->c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  }
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace quentora
