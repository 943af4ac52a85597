/*
 * Parses and prints MAJOR.MINOR.PATCH versions. The text is split at its first two dots, and each
 * part must be plain decimal digits with no leading zero and must fit in 64 bits.
 */
#include "semver.h"

#include <charconv>
#include <limits>

namespace quentora {

namespace {

std::optional<std::uint64_t> parseNumber(std::string_view part) {
  // A lone "0" is accepted, but "03" is not. The digit loop refuses signs, spaces and any other
  // byte before from_chars runs.
  if (part.empty() || (part.size() > 1 && part.front() == '0')) return std::nullopt;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars reports an error for values above 2^64 - 1, such as twenty 9s.
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string SemVer::toString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::optional<SemVer> parseSemVer(std::string_view text) {
  const std::size_t first = text.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto major = parseNumber(text.substr(0, first));
  const auto minor = parseNumber(text.substr(first + 1, second - first - 1));
  const auto patch = parseNumber(text.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  return SemVer{*major, *minor, *patch};
}

}  // namespace quentora
