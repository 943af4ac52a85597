/*
 * Turns a request path into an asset key. The length cap is checked on the raw text, one trailing
 * slash is dropped, and escapes are decoded. Decoded text that holds NUL or a ".." segment is then
 * refused, which catches "%2e%2e" and "%00" as well.
 */
#include "request_path.h"

namespace quentora {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // With "%" at index i, both i + 1 and i + 2 must be valid indexes. For "ab%4" (size 4, i = 2),
    // i + 2 equals 4, so the escape is refused.
    if (i + 2 >= text.size()) return std::nullopt;  // truncated escape
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool hasDotDotSegment(std::string_view path) {
  std::size_t start = 0;
  // The test is <= rather than <, so the segment after a final slash is also checked. For example,
  // "/.." is checked as the segments "" and "..".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> assetKeyForPath(std::string_view requestPath) {
  if (requestPath.size() > kMaxRequestPathLength) return std::nullopt;
  // Only one slash is dropped, and before decoding, so an escaped "%2f" at the end survives as a
  // slash in the key.
  if (!requestPath.empty() && requestPath.back() == '/') requestPath.remove_suffix(1);
  std::optional<std::string> path = percentDecode(requestPath);
  if (!path) return std::nullopt;
  if (path->find('\0') != std::string::npos || hasDotDotSegment(*path)) return std::nullopt;
  if (path->empty()) return std::string("/index.html");
  if (path->front() == '/') path->erase(0, 1);
  return "/" + *path;
}

}  // namespace quentora
