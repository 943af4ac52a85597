/*
 * A parameterized table of request paths, each with the exact key or the refusal it must give.
 */
#include "request_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quentora {
namespace {

// One case: the raw request path and its expected key, where nullopt means the path is refused.
struct PathCase {
  std::string path;
  std::optional<std::string> key;
};

class AssetKeyForPath : public testing::TestWithParam<PathCase> {};

// The optionals are compared directly, so both a wrong key and a wrong refusal fail the case.
TEST_P(AssetKeyForPath, MapsToExactKeyOrNothing) {
  EXPECT_EQ(assetKeyForPath(GetParam().path), GetParam().key) << "path: " << GetParam().path;
}

// Some traces: "//" loses one trailing slash, then its leading slash is stripped and re-added,
// giving "/". ".." is refused only as a whole segment, so "/..a/x" passes. "/" plus 1023 "a" is
// exactly at the 1024 cap and is accepted. 5000 "%" signs are refused by the length check before
// any decoding.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssetKeyForPath,
    testing::Values(
        // the document
        PathCase{"", "/index.html"}, PathCase{"/", "/index.html"},
        PathCase{"/index.html", "/index.html"}, PathCase{"index.html", "/index.html"},
        // one trailing slash removed, only one
        PathCase{"/assets/", "/assets"}, PathCase{"//", "/"}, PathCase{"/a//", "/a/"},
        // percent-decoding
        PathCase{"/audio/jacuzzi%2Dambience.mp3", "/audio/jacuzzi-ambience.mp3"},
        PathCase{"/a%20b.css", "/a b.css"}, PathCase{"/assets%2findex.js", "/assets/index.js"},
        // broken escapes
        PathCase{"/index.html%", std::nullopt}, PathCase{"/index.html%4", std::nullopt},
        PathCase{"/%zz.js", std::nullopt}, PathCase{"/%g1", std::nullopt},
        // NUL and traversal
        PathCase{"/index.html%00", std::nullopt}, PathCase{"/index.html%00.css", std::nullopt},
        PathCase{"/../index.html", std::nullopt}, PathCase{"/assets/../index.html", std::nullopt},
        PathCase{"/%2e%2e/index.html", std::nullopt}, PathCase{"/..", std::nullopt},
        PathCase{"/..a/x", "/..a/x"},
        // non-UTF-8 bytes pass through untouched (and simply match nothing)
        PathCase{"/\xff\xfe.html", "/\xff\xfe.html"}, PathCase{"/%ff%c0", "/\xff\xc0"},
        // very long paths
        PathCase{"/" + std::string(kMaxRequestPathLength - 1, 'a'),
                 "/" + std::string(kMaxRequestPathLength - 1, 'a')},
        PathCase{"/" + std::string(100000, 'a'), std::nullopt},
        PathCase{std::string(5000, '%'), std::nullopt}));

}  // namespace
}  // namespace quentora
