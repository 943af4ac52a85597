// Every byte string the web view could send as a request path, through the
// mapping to an asset key: it must never crash, and a key it gives must never
// be something the table could be tricked with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "request_path.h"

namespace {

using quentora::assetKeyForPath;
using quentora::kMaxRequestPathLength;

[[noreturn]] void fail(const char* what, std::string_view path) {
  std::fprintf(stderr, "request path fault: %s (path of %zu bytes)\n", what, path.size());
  std::abort();
}

bool hasSegment(std::string_view path, std::string_view segment) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    if (path.substr(start, end == std::string_view::npos ? end : end - start) == segment) {
      return true;
    }
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// What any key must be: absolute, without NUL, without a way up.
void checkKeyShape(const std::optional<std::string>& key, std::string_view path) {
  if (!key) return;
  if (key->empty() || key->front() != '/') fail("key is not absolute", path);
  if (key->find('\0') != std::string::npos) fail("key holds a NUL", path);
  if (hasSegment(*key, "..")) fail("key climbs with ..", path);
  if (key->size() > path.size() + 1 && *key != "/index.html") fail("key grew", path);
}

// A path without escapes maps by the plain rule: one trailing "/" dropped, the
// empty path is the document, one leading "/" dropped, then "/" in front.
std::optional<std::string> plainRule(std::string_view path) {
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.find('\0') != std::string_view::npos || hasSegment(path, "..")) return std::nullopt;
  if (path.empty()) return std::string("/index.html");
  if (path.front() == '/') path.remove_prefix(1);
  return "/" + std::string(path);
}

// Every byte escaped (upper- or lower-case hex): decoding must give the bytes
// back exactly.
std::string escapeAll(std::string_view bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string escaped = "/";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    escaped += '%';
    escaped += digits[byte >> 4];
    escaped += digits[byte & 0x0f];
  }
  return escaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);

  const std::optional<std::string> key = assetKeyForPath(path);
  checkKeyShape(key, path);
  if (path.size() > kMaxRequestPathLength && key) fail("over-long path gave a key", path);
  if (assetKeyForPath(path) != key) fail("same path, different key", path);
  if (path.size() <= kMaxRequestPathLength && path.find('%') == std::string_view::npos &&
      key != plainRule(path)) {
    fail("unescaped path broke the plain rule", path);
  }

  if (!path.empty()) {
    const std::string escaped = escapeAll(path, size % 2 == 0);
    const std::optional<std::string> decoded = assetKeyForPath(escaped);
    checkKeyShape(decoded, escaped);
    const bool refusable = escaped.size() > kMaxRequestPathLength ||
                           path.find('\0') != std::string_view::npos ||
                           hasSegment("/" + std::string(path), "..");
    if (refusable ? decoded.has_value() : decoded != "/" + std::string(path)) {
      fail("escaped path did not decode to its bytes", path);
    }
  }
  return 0;
}
