/*
 * Tests the provider and the decoder against a small hand-built table. It covers whole-file
 * decoding and exact key matching, and the refusal of truncated, trailing and garbage streams. It
 * also checks the decoded-size limit at and around its edge, and the order of script-hash sources.
 * The fixture compresses its own data, so the results do not depend on the embedded table.
 */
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
  // The 64 extra bytes sit on top of the encoder's worst-case bound.
  Bytes out(BrotliEncoderMaxCompressedSize(plain.size()) + 64);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, plain.size(), plain.data(), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

Bytes randomBytes(size_t size) {
  // The fixed seed makes every call with the same size yield the same bytes, so decoded output can
  // be compared with a fresh copy.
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
  // Dropping the last 10 bytes leaves a stream whose input runs out before it ends.
  const Bytes truncated_{packedScript_.begin(), packedScript_.end() - 10};
  const Bytes trailing_ = [this] {
    Bytes bytes = packedPage_;
    // One byte after a complete stream: decoding succeeds but input remains, which
    // decompressBrotli rejects.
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
  // "/index.html" has no sources of its own and "/other.html" has one, though no asset entry
  // exists for "/other.html"; hashes come from the table alone.
  const DocumentHashes documents_[2] = {{"/index.html", {}}, {"/other.html", own_}};
  // Declared last, so every span it views is already built when the provider is constructed.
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

TEST_F(AssetProviderTest, FilesLargerThanTheProvidersLimitAreAbsent) {
  const AssetTable table{entries_, global_, documents_};
  // A limit equal to the decoded size passes and one byte less refuses it, for example 5 and 4 for
  // "<p>hi".
  EXPECT_EQ(AssetProvider(table, page_.size()).lookup("/index.html"), page_);
  EXPECT_EQ(AssetProvider(table, page_.size() - 1).lookup("/index.html"), std::nullopt);
  // The script is 50000 bytes, so the refusal comes after several 4096-byte chunks have been
  // appended.
  EXPECT_EQ(AssetProvider(table, script_.size() - 1).lookup("/assets/app.js"), std::nullopt);
}

TEST_F(AssetProviderTest, ScriptHashesAreGlobalThenTheDocumentsOwn) {
  EXPECT_THAT(provider_.scriptHashes("/index.html"), testing::ElementsAre("'sha256-global='"));
  EXPECT_THAT(provider_.scriptHashes("/other.html"),
              testing::ElementsAre("'sha256-global='", "'sha256-own='"));
  EXPECT_THAT(provider_.scriptHashes("/unknown.html"), testing::ElementsAre("'sha256-global='"));
}

TEST(DecompressBrotli, EmptyInputIsNotAStream) {
  // With no input at all, the decoder asks for more while nothing is left, so the result is
  // nothing.
  EXPECT_EQ(decompressBrotli({}), std::nullopt);
}

struct LimitCase {
  size_t plainSize;
  size_t limit;
  bool decodes;
};

class DecompressBrotliLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(DecompressBrotliLimit, RefusesMoreThanTheLimitNeverPartOfIt) {
  const Bytes plain = randomBytes(GetParam().plainSize);
  const auto decoded = decompressBrotli(compress(plain), GetParam().limit);
  if (GetParam().decodes) {
    EXPECT_EQ(decoded, plain);
  } else {
    EXPECT_EQ(decoded, std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, DecompressBrotliLimit,
                         testing::Values(LimitCase{0, 0, true}, LimitCase{1, 0, false},
                                         LimitCase{999, 1000, true}, LimitCase{1000, 1000, true},
                                         LimitCase{1001, 1000, false},
                                         // around the 4096-byte working buffer
                                         LimitCase{4096, 4096, true}, LimitCase{4097, 4096, false},
                                         LimitCase{50'000, 4097, false},
                                         LimitCase{50'000, 50'000, true}));

TEST(DecompressBrotli, SmallStreamOfAHugeFileIsRefused) {
  // 89 bytes of stream stand for 100 MiB of zeros: refused, not allocated.
  const Bytes zeros(100u << 20, 0);
  Bytes stream(BrotliEncoderMaxCompressedSize(zeros.size()));
  size_t size = stream.size();
  ASSERT_TRUE(BrotliEncoderCompress(5, 24, BROTLI_MODE_GENERIC, zeros.size(), zeros.data(), &size,
                                    stream.data()));
  stream.resize(size);
  // The whole stream fits in one refill, so the refusal comes from the output passing the 64 MiB
  // default limit, not from the input.
  ASSERT_LT(stream.size(), 4096u);
  EXPECT_EQ(decompressBrotli(stream), std::nullopt);
  const AssetEntry entries[] = {{"/index.html", stream}};
  EXPECT_EQ(AssetProvider(AssetTable{entries, {}, {}}).lookup("/index.html"), std::nullopt);
}

}  // namespace
}  // namespace quentora
