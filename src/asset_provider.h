// Serves the embedded asset table: exact-key lookup, decompressed afresh on
// every request, plus the script-hash sources of a document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asset_table.h"

namespace quentora {

// No file of the page comes near this; a stream that would decode to more is
// refused rather than allowed to exhaust memory (a few bytes of Brotli can
// stand for gigabytes).
inline constexpr std::size_t kMaxDecodedAssetBytes = 64 * 1024 * 1024;

class AssetProvider {
 public:
  // Serves `table`, refusing any file that would decode to more than
  // `decodedLimit` bytes.
  explicit AssetProvider(AssetTable table, std::size_t decodedLimit = kMaxDecodedAssetBytes);

  // The whole decompressed file, or nothing when the key is unknown or its
  // stream does not decode completely within the limit. Never partial output.
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;

  // The global sources followed by the document's own (unknown document: the
  // global ones alone).
  std::vector<std::string> scriptHashes(std::string_view documentKey) const;

  const AssetTable& table() const { return table_; }

 private:
  AssetTable table_;
  std::size_t decodedLimit_;
  std::unordered_map<std::string_view, std::span<const std::uint8_t>> byKey_;
};

// One complete Brotli stream to bytes, through 4096-byte working buffers;
// nothing when it does not decode completely or decodes to more than `limit`.
std::optional<std::vector<std::uint8_t>> decompressBrotli(
    std::span<const std::uint8_t> stream, std::size_t limit = kMaxDecodedAssetBytes);

}  // namespace quentora
