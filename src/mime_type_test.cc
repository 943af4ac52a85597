/*
 * A table of keys and their expected content types, covering known extensions, the octet-stream
 * fallback and edge cases.
 */
#include "mime_type.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace quentora {
namespace {

TEST(MimeTypeForKey, ByExtensionWithBinaryFallback) {
  // Only the final segment's last extension counts, and case matters. So "/index.html.bak"
  // (extension ".bak") and "/INDEX.HTML" both fall back, and the empty key has no extension at
  // all.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-Ab12.css", "text/css"},
      {"/assets/index-Ab12.js", "text/javascript"},
      {"/audio/jacuzzi-ambience.mp3", "audio/mpeg"},
      {"/assets/data.bin", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/.js", "application/octet-stream"},               // a dot file, not an extension
      {"/assets.js/readme", "application/octet-stream"},  // the folder's dot does not count
      {"/INDEX.HTML", "application/octet-stream"},
      {"/index.html.bak", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(mimeTypeForKey(key), type) << key;
}

}  // namespace
}  // namespace quentora
