// Semantic version "MAJOR.MINOR.PATCH".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quentora {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;

  auto operator<=>(const SemVer&) const = default;
  std::string toString() const;
};

// Three decimal numbers without leading zeros, separated by dots; anything
// else (signs, spaces, missing parts, overflow) gives nothing.
std::optional<SemVer> parseSemVer(std::string_view text);

}  // namespace quentora
