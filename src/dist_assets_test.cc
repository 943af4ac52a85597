// The table compiled into the executable against the built page it was made
// from (read here at test time).
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "asset_provider.h"
#include "config.h"
#include "request_path.h"

namespace quentora {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads every regular file under the built page's directory into a map. Each key is "/" plus the
// file's path relative to that root, with forward slashes, which is the same shape as a table key.
std::map<std::string, Bytes> distFiles() {
  std::map<std::string, Bytes> files;
  const fs::path root(QUENTORA_TEST_DIST_DIR);
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    std::string key = "/";
    key += fs::relative(item.path(), root).generic_string();
    files[key] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Builds the policy source "'sha256-<base64>'" from the SHA-256 digest of the bytes. The buffer
// holds exactly the 32 bytes that SHA-256 produces.
std::string sha256Source(const Bytes& bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, bytes.data(), static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = "'sha256-";
  source.append(base64).push_back('\'');
  g_free(base64);
  return source;
}

// Each test gets its own copy of the files on disk and a provider over the compiled-in table.
class EmbeddedPage : public testing::Test {
 protected:
  const std::map<std::string, Bytes> files_ = distFiles();
  const AssetProvider provider_{embeddedAssetTable()};
};

TEST_F(EmbeddedPage, EveryKeyDecodesToItsBuiltFile) {
  // Equal counts, plus a hit for every file on disk, mean the table has no extra keys and none
  // missing.
  ASSERT_EQ(provider_.table().entries.size(), files_.size());
  for (const auto& [key, bytes] : files_) {
    const auto served = provider_.lookup(key);
    ASSERT_TRUE(served.has_value()) << key;
    EXPECT_TRUE(*served == bytes) << key << " differs from its file";
  }
  EXPECT_TRUE(files_.count("/index.html"));
}

TEST_F(EmbeddedPage, EveryStreamDeclaresWindowBits22) {
  // The stream header starts with a 1 bit followed by the 3-bit value 5.
  for (const AssetEntry& entry : provider_.table().entries) {
    ASSERT_FALSE(entry.compressed.empty()) << entry.key;
    // Reading bits from the lowest up, a 1 bit followed by 5 gives 1 + (5 << 1) = 11, which is
    // 0x0b in the low four bits.
    EXPECT_EQ(entry.compressed[0] & 0x0f, 0x0b) << entry.key;
  }
}

TEST_F(EmbeddedPage, KeysDifferingInCaseOrLackingTheSlashFindNothing) {
  for (const auto& [key, bytes] : files_) {
    std::string upper = key;
    // Lookup must match keys exactly. Both an upper-cased copy of a key and the key without its
    // leading slash must miss.
    for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
    EXPECT_EQ(provider_.lookup(upper), std::nullopt) << upper;
    EXPECT_EQ(provider_.lookup(key.substr(1)), std::nullopt) << key.substr(1);
  }
}

TEST_F(EmbeddedPage, EmptyPathAndSlashServeTheDocument) {
  // Both the empty path and "/" go through the request mapping before the lookup, so this test
  // checks the mapping and the table together.
  for (const char* path : {"", "/"}) {
    const auto key = assetKeyForPath(path);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(provider_.lookup(*key) == files_.at("/index.html")) << "path: " << path;
  }
}

TEST_F(EmbeddedPage, GlobalHashListHasTheServedScriptsHash) {
  std::vector<std::string> scripts;
  for (const auto& [key, bytes] : files_) {
    if (key.ends_with(".js")) scripts.push_back(key);
  }
  // The build must emit exactly one script file, and its hash must be the only global hash.
  ASSERT_EQ(scripts.size(), 1u);
  const auto served = provider_.lookup(scripts[0]);
  ASSERT_TRUE(served.has_value());
  const std::string expected = sha256Source(*served);
  // A 32-byte digest is 44 base64 characters. Adding the 8-character "'sha256-" prefix and the
  // closing quote gives 53.
  EXPECT_EQ(expected.size(), 53u);
  EXPECT_THAT(provider_.table().globalScriptHashes, testing::ElementsAre(expected));
  // the document has no inline script of its own
  EXPECT_THAT(provider_.scriptHashes("/index.html"), testing::ElementsAre(expected));
}

TEST_F(EmbeddedPage, CrashMessagePageIsServedAndNeedsNoScript) {
  // Shown after the page's process kept dying: it must load under the same
  // policy, so it carries neither script nor anything from elsewhere.
  const auto key = assetKeyForPath(config::kCrashMessageContent);
  ASSERT_TRUE(key.has_value());
  const auto served = provider_.lookup(*key);
  ASSERT_TRUE(served.has_value()) << *key << " is not in the table";
  const std::string page(served->begin(), served->end());
  // Each marker would signal a script, a stylesheet link, an external load or an import, any of
  // which the shared policy might block.
  for (const char* forbidden : {"<script", "<link", "src=", "http:", "https:", "@import"}) {
    EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
  }
  EXPECT_NE(page.find("<h1>"), std::string::npos);
  // The crash page's hash list equals the global list, so the page adds no script sources of its
  // own.
  EXPECT_THAT(provider_.scriptHashes(*key),
              testing::ElementsAreArray(provider_.table().globalScriptHashes));
}

}  // namespace
}  // namespace quentora
