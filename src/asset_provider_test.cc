#include "asset_provider.h"

#include <brotli/encode.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quentora {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compress(const Bytes& plain) {
  Bytes out(BrotliEncoderMaxCompressedSize(plain.size()) + 64);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, plain.size(), plain.data(), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

Bytes randomBytes(size_t size) {
  std::mt19937 random(7);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 16);  // compressible, not trivial
  return bytes;
}

// A small table of our own: a document, a script several working buffers
// long, and a few broken streams.
class AssetProviderTest : public testing::Test {
 protected:
  const Bytes page_{'<', 'p', '>', 'h', 'i'};
  const Bytes script_ = randomBytes(50'000);
  const Bytes packedPage_ = compress(page_);
  const Bytes packedScript_ = compress(script_);
  const Bytes truncated_{packedScript_.begin(), packedScript_.end() - 10};
  const Bytes trailing_ = [this] {
    Bytes bytes = packedPage_;
    bytes.push_back(0x00);
    return bytes;
  }();
  const Bytes garbage_{0xff, 0xff, 0xff, 0xff, 0x12, 0x34};
  const std::string_view global_[1] = {"'sha256-global='"};
  const std::string_view own_[1] = {"'sha256-own='"};
  const AssetEntry entries_[5] = {{"/index.html", packedPage_},
                                  {"/assets/app.js", packedScript_},
                                  {"/truncated.js", truncated_},
                                  {"/trailing.html", trailing_},
                                  {"/garbage.css", garbage_}};
  const DocumentHashes documents_[2] = {{"/index.html", {}}, {"/other.html", own_}};
  const AssetProvider provider_{AssetTable{entries_, global_, documents_}};
};

TEST_F(AssetProviderTest, DecodesWholeFiles) {
  EXPECT_EQ(provider_.lookup("/index.html"), page_);
  EXPECT_EQ(provider_.lookup("/assets/app.js"), script_);
  // every lookup decodes afresh and gives the same bytes
  EXPECT_EQ(provider_.lookup("/assets/app.js"), script_);
}

TEST_F(AssetProviderTest, KeysMatchExactly) {
  for (std::string_view key : {"index.html", "/Index.html", "/INDEX.HTML", "/index.html/",
                               "/index.htm", "", "/", "/assets/APP.js", "assets/app.js"}) {
    EXPECT_EQ(provider_.lookup(key), std::nullopt) << key;
  }
}

TEST_F(AssetProviderTest, BrokenStreamsAreAbsentNeverPartial) {
  EXPECT_EQ(provider_.lookup("/truncated.js"), std::nullopt);
  EXPECT_EQ(provider_.lookup("/trailing.html"), std::nullopt);
  EXPECT_EQ(provider_.lookup("/garbage.css"), std::nullopt);
}

TEST_F(AssetProviderTest, ScriptHashesAreGlobalThenTheDocumentsOwn) {
  EXPECT_THAT(provider_.scriptHashes("/index.html"), testing::ElementsAre("'sha256-global='"));
  EXPECT_THAT(provider_.scriptHashes("/other.html"),
              testing::ElementsAre("'sha256-global='", "'sha256-own='"));
  EXPECT_THAT(provider_.scriptHashes("/unknown.html"), testing::ElementsAre("'sha256-global='"));
}

TEST(DecompressBrotli, EmptyInputIsNotAStream) {
  EXPECT_EQ(decompressBrotli({}), std::nullopt);
}

}  // namespace
}  // namespace quentora
