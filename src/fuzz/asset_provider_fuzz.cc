// The asset provider under arbitrary input. The first byte picks what the
// rest is:
//   even - a key (and a request path) looked up in the real embedded table;
//   odd  - a Brotli stream (corrupted, truncated, foreign, with trailing
//          bytes...) stored as an entry and served through the provider's own
//          lookup, which must agree with a one-shot reference decode: the
//          whole file or nothing, never part of one.
#include <brotli/decode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "asset_provider.h"
#include "asset_table.h"
#include "request_path.h"

namespace {

using quentora::AssetEntry;
using quentora::AssetProvider;
using quentora::AssetTable;
using Bytes = std::vector<std::uint8_t>;

// Far below the app's own ceiling, so that streams standing for huge files
// (the fuzzer breeds them) cost little to refuse; the same code path.
constexpr std::size_t kDecodedLimit = 64 * 1024;

[[noreturn]] void fail(const char* what, std::size_t size) {
  std::fprintf(stderr, "asset provider fault: %s (input of %zu bytes)\n", what, size);
  std::abort();
}

const AssetProvider& embeddedProvider() {
  static const AssetProvider provider(quentora::embeddedAssetTable());
  return provider;
}

bool isTableKey(std::string_view key) {
  for (const AssetEntry& entry : embeddedProvider().table().entries) {
    if (entry.key == key) return true;
  }
  return false;
}

void lookUpKey(std::string_view text) {
  const AssetProvider& provider = embeddedProvider();
  const bool found = provider.lookup(text).has_value();
  if (found != isTableKey(text))
    fail(found ? "found a key not in the table" : "lost a key", text.size());

  // The way a request reaches the table.
  if (const std::optional<std::string> key = quentora::assetKeyForPath(text)) {
    if (provider.lookup(*key).has_value() != isTableKey(*key))
      fail("request path lookup", text.size());
  }
}

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// All input at once, output in 64 KiB blocks: a different way through the
// decoder than the provider's 4096-byte buffers, with the same verdict and the
// same ceiling on the decoded size.
std::optional<Bytes> referenceDecode(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) fail("no decoder", stream.size());
  static std::uint8_t block[1 << 16];
  Bytes output;
  std::size_t availableIn = stream.size();
  const std::uint8_t* nextIn = stream.data();
  for (;;) {
    std::size_t availableOut = sizeof block;
    std::uint8_t* nextOut = block;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    output.insert(output.end(), block, nextOut);
    if (output.size() > kDecodedLimit) return std::nullopt;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    if (result == BROTLI_DECODER_RESULT_SUCCESS && availableIn == 0) return output;
    return std::nullopt;
  }
}

void decodeStream(std::span<const std::uint8_t> stream) {
  const AssetEntry entries[] = {{"/index.html", stream}};
  const AssetProvider provider(AssetTable{entries, {}, {}}, kDecodedLimit);
  const std::optional<Bytes> served = provider.lookup("/index.html");
  const std::optional<Bytes> expected = referenceDecode(stream);
  if (served.has_value() != expected.has_value()) {
    fail(served ? "served a stream the reference refuses" : "refused a stream that decodes",
         stream.size());
  }
  if (served && *served != *expected) fail("served other bytes", stream.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    lookUpKey(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  } else {
    decodeStream(rest);
  }
  return 0;
}
