// What the app's URI scheme answers to one request, decided without the web view:
// the scheme callback only copies it into the view's response.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset_provider.h"

namespace quentora {

struct AssetAnswer {
  // 200 with the file, or 404 when the request names no asset that decodes.
  int status = 404;
  // The MIME type of the file; empty for a 404.
  std::string mimeType;
  // The policy an HTML document is served under; nothing for any other file.
  std::optional<std::string> contentSecurityPolicy;
  std::vector<std::uint8_t> body;
  // For a 404, what was not found: the asset key, or the request itself when it
  // names no key at all.
  std::string missing;
};

// The answer to `uri` (as the web view gives it, still percent-encoded) from
// `provider`. Only the app's own host is served; any other host, a URI that does
// not parse, a path that cannot name an asset, an unknown key or a file that does
// not decode gets a 404.
AssetAnswer answerFor(std::string_view uri, const AssetProvider& provider);

}  // namespace quentora
