/*
 * Checks the whole policy against exact strings, with and without hash sources, which pins both
 * the directive order and the separators.
 */
#include "csp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quentora {
namespace {

TEST(ContentSecurityPolicy, ListsTheDirectivesInOrderWithTheHashSources) {
  const std::vector<std::string> hashes = {"'sha256-AAA='", "'sha256-BBB='"};
  // The hashes follow script-src's own sources in the order given, and no other directive receives
  // them.
  EXPECT_EQ(contentSecurityPolicy(hashes),
            "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
            "script-src 'self' 'wasm-unsafe-eval' 'sha256-AAA=' 'sha256-BBB='; "
            "object-src 'none'; base-uri 'self'");
}

TEST(ContentSecurityPolicy, WithoutHashesScriptSrcIsSelfAndWasm) {
  EXPECT_EQ(contentSecurityPolicy({}),
            "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
            "script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'self'");
}

}  // namespace
}  // namespace quentora
