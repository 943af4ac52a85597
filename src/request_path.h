// Maps the path of a request from the web view to an asset key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quentora {

// Longest request path considered; anything longer cannot be a key.
inline constexpr std::size_t kMaxRequestPathLength = 1024;

// One trailing "/" is removed, the rest percent-decoded, an empty path stands
// for "index.html", and the key is "/" + the path without its leading "/".
// Paths that cannot name an asset (broken escapes, NUL, ".." segments, too
// long) give nothing.
std::optional<std::string> assetKeyForPath(std::string_view requestPath);

}  // namespace quentora
