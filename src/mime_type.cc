/*
 * Matches the text from the last dot of the key's final segment against the shared extension
 * table, exactly and case-sensitively. Names with no dot, or whose only dot comes first (such as
 * ".js"), get the fallback type.
 */
#include "mime_type.h"

#include "serving.h"

namespace quentora {

std::string_view mimeTypeForKey(std::string_view key) {
  const std::size_t slash = key.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    const std::string_view extension = name.substr(dot);
    for (const auto& [known, type] : serving::kMimeTypes) {
      if (extension == known) return type;
    }
  }
  return serving::kFallbackMimeType;
}

}  // namespace quentora
