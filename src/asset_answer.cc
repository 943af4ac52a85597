/*
 * Turns one request URI into a response. The host must be the app's, the still-encoded path is
 * mapped to an asset key, and the provider decodes that file. An HTML file also gets a policy
 * built from the global and per-document script hashes.
 */
#include "asset_answer.h"

#include "config.h"
#include "csp.h"
#include "mime_type.h"
#include "request_path.h"
#include "shell/gobject_ptr.h"

namespace quentora {

namespace {

// The request's path, still percent-encoded, when it addresses the app host.
std::optional<std::string> appPath(std::string_view uri) {
  const std::string text(uri);
  // G_URI_FLAGS_ENCODED leaves the path percent-encoded, so assetKeyForPath gets it exactly as the
  // web view sent it.
  const GUriPtr parsed(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!parsed) return std::nullopt;
  const char* host = g_uri_get_host(parsed.get());
  if (host == nullptr || config::kAppHost != host) return std::nullopt;
  return std::string(g_uri_get_path(parsed.get()));
}

AssetAnswer notFound(std::string missing) {
  AssetAnswer answer;
  answer.missing = std::move(missing);
  return answer;
}

}  // namespace

AssetAnswer answerFor(std::string_view uri, const AssetProvider& provider) {
  const std::optional<std::string> path = appPath(uri);
  const std::optional<std::string> key = path ? assetKeyForPath(*path) : std::nullopt;
  // With no key at all, the 404 names the whole request rather than a key.
  if (!key) return notFound(std::string(uri));
  std::optional<std::vector<std::uint8_t>> body = provider.lookup(*key);
  if (!body) return notFound(*key);

  AssetAnswer answer;
  answer.status = 200;
  answer.mimeType = std::string(mimeTypeForKey(*key));
  if (key->ends_with(".html")) {
    // Only keys ending in ".html" get a policy, made from the global hashes followed by that
    // document's own.
    answer.contentSecurityPolicy = contentSecurityPolicy(provider.scriptHashes(*key));
  }
  answer.body = std::move(*body);
  return answer;
}

}  // namespace quentora
