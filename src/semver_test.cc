/*
 * Checks that well-formed versions parse, that a version survives the round trip through toString,
 * and that malformed text is refused.
 */
#include "semver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

namespace quentora {
namespace {

TEST(ParseSemVer, AcceptsPlainVersions) {
  EXPECT_EQ(parseSemVer("0.3.51"), (SemVer{0, 3, 51}));
  EXPECT_EQ(parseSemVer("10.0.0"), (SemVer{10, 0, 0}));
  EXPECT_EQ(parseSemVer("0.3.51")->toString(), "0.3.51");
}

TEST(ParseSemVer, RejectsMalformedText) {
  // Each entry breaks one rule: a wrong part count, a leading zero, a sign or prefix, a
  // surrounding space, a non-digit, or a major above 64 bits.
  for (std::string_view text :
       {"", "0.3", "0.3.51.1", "0..51", "00.3.51", "0.03.51", "v0.3.51", "0.3.51 ", " 0.3.51",
        "-1.3.51", "+1.3.51", "0.3.x", "99999999999999999999.0.0"}) {
    EXPECT_EQ(parseSemVer(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace quentora
