/*
 * Decodes Brotli asset streams under a size limit and serves them by exact key. decompressBrotli
 * feeds the stream through fixed input and output buffers and appends each chunk, giving up as
 * soon as the output would pass the limit. The provider indexes the table's entries once at
 * construction and decodes afresh on every lookup. Script hashes come straight from the table.
 */
#include "asset_provider.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace quentora {

namespace {
// Both the input and the output buffer hold this many bytes per decoder call.
constexpr std::size_t kWorkingBufferSize = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
}  // namespace

std::optional<std::vector<std::uint8_t>> decompressBrotli(std::span<const std::uint8_t> stream,
                                                          std::size_t limit) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> output;
  // Reserving the compressed size is only a first guess; the vector grows as chunks arrive.
  output.reserve(stream.size());
  std::array<std::uint8_t, kWorkingBufferSize> input{};
  std::array<std::uint8_t, kWorkingBufferSize> chunk{};
  std::size_t consumed = 0;
  std::size_t availableIn = 0;
  const std::uint8_t* nextIn = input.data();

  for (;;) {
    // The input buffer is refilled only once the decoder has used all of it; a 10000-byte stream,
    // for example, goes in as 4096, 4096, then 1808 bytes.
    if (availableIn == 0 && consumed < stream.size()) {
      const std::size_t take = std::min(kWorkingBufferSize, stream.size() - consumed);
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(consumed), take, input.begin());
      consumed += take;
      availableIn = take;
      nextIn = input.data();
    }
    std::size_t availableOut = chunk.size();
    std::uint8_t* nextOut = chunk.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    // Checked before appending, and written as a subtraction that cannot underflow because output
    // never exceeds the limit; so nothing beyond the limit is ever kept or returned.
    if (static_cast<std::size_t>(nextOut - chunk.data()) > limit - output.size()) {
      return std::nullopt;
    }
    output.insert(output.end(), chunk.data(), nextOut);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean it is not one complete stream.
        if (availableIn != 0 || consumed != stream.size()) return std::nullopt;
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == stream.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

AssetProvider::AssetProvider(AssetTable table, std::size_t decodedLimit)
    : table_(table), decodedLimit_(decodedLimit) {
  // Map keys and values are views into the table's memory; for a duplicate key emplace keeps the
  // first entry.
  for (const AssetEntry& entry : table_.entries) byKey_.emplace(entry.key, entry.compressed);
}

std::optional<std::vector<std::uint8_t>> AssetProvider::lookup(std::string_view key) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return std::nullopt;
  return decompressBrotli(found->second, decodedLimit_);
}

std::vector<std::string> AssetProvider::scriptHashes(std::string_view documentKey) const {
  std::vector<std::string> sources(table_.globalScriptHashes.begin(),
                                   table_.globalScriptHashes.end());
  for (const DocumentHashes& document : table_.documentHashes) {
    if (document.documentKey != documentKey) continue;
    sources.insert(sources.end(), document.hashSources.begin(), document.hashSources.end());
  }
  return sources;
}

}  // namespace quentora
