#include "asset_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>
#include <vector>

#include "config.h"
#include "csp.h"
#include "mime_type.h"
#include "request_path.h"
#include "shell/gobject_ptr.h"

namespace quentora {

namespace {

constexpr std::string_view kAppHost = "app";

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void finishNotFound(WebKitURISchemeRequest* request, const std::string& what) {
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", what.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The request's path, still percent-encoded, when it addresses the app host.
std::optional<std::string> appPath(const char* uri) {
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  if (parsed == nullptr) return std::nullopt;
  std::optional<std::string> path;
  const char* host = g_uri_get_host(parsed);
  if (host != nullptr && kAppHost == host) path = g_uri_get_path(parsed);
  g_uri_unref(parsed);
  return path;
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
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::optional<std::string> path = appPath(uri);
  const std::optional<std::string> key = path ? assetKeyForPath(*path) : std::nullopt;
  std::optional<std::vector<std::uint8_t>> body = key ? assets_->lookup(*key) : std::nullopt;
  if (!body) {
    finishNotFound(request, key.value_or(uri));
    return;
  }

  const gsize length = body->size();
  auto* owned = new std::vector<std::uint8_t>(std::move(*body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
  const std::string mimeType(mimeTypeForKey(*key));
  webkit_uri_scheme_response_set_content_type(response.get(), mimeType.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mimeType.c_str());
  if (endsWith(*key, ".html")) {
    const std::string policy = contentSecurityPolicy(assets_->scriptHashes(*key));
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace quentora
