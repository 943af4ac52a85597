// The page compiled into the executable: every file of the built page as one
// complete Brotli stream, keyed by its absolute path ("/index.html"), with the
// script-hash sources the content security policy needs. The table itself is
// generated at build time; this header only names its shape.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quentora {

struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
};

// Hash sources ("'sha256-...'") of one document's own inline scripts.
struct DocumentHashes {
  std::string_view documentKey;
  std::span<const std::string_view> hashSources;
};

struct AssetTable {
  std::span<const AssetEntry> entries;
  // One source per script file; applies to every HTML document.
  std::span<const std::string_view> globalScriptHashes;
  std::span<const DocumentHashes> documentHashes;
};

// Defined by the generated source linked into each executable.
AssetTable embeddedAssetTable();

}  // namespace quentora
