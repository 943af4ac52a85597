#include "asset_answer.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "csp.h"

namespace quentora {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compress(const std::string& plain) {
  Bytes out(BrotliEncoderMaxCompressedSize(plain.size()) + 64);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(),
                                    reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

// A document, a script, a clip and a stream that does not decode.
const Bytes kPage = compress("<p>hi");
const Bytes kScript = compress("export {}");
const Bytes kClip = compress("ID3");
const Bytes kBroken = {0xff, 0xff, 0x12};
const std::string_view kGlobal[1] = {"'sha256-global='"};
const AssetEntry kEntries[4] = {{"/index.html", kPage},
                                {"/assets/index-abc.js", kScript},
                                {"/audio/jacuzzi ambience.mp3", kClip},
                                {"/broken.css", kBroken}};
const DocumentHashes kDocuments[1] = {{"/index.html", {}}};

struct AnswerCase {
  std::string uri;
  int status;
  std::string mimeType;  // empty: not found
  std::string body;      // the decoded file, for a 200
  bool policy;           // served under the content security policy
  std::string missing;   // what a 404 names
};

class AnswerFor : public testing::TestWithParam<AnswerCase> {
 protected:
  const AssetProvider provider_{AssetTable{kEntries, kGlobal, kDocuments}};
};

TEST_P(AnswerFor, ServesTheAppHostOnlyAndNamesWhatIsMissing) {
  const AnswerCase& c = GetParam();
  const AssetAnswer answer = answerFor(c.uri, provider_);
  EXPECT_EQ(answer.status, c.status) << c.uri;
  EXPECT_EQ(answer.mimeType, c.mimeType) << c.uri;
  EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), c.body) << c.uri;
  const std::vector<std::string> hashes = {"'sha256-global='"};
  const std::optional<std::string> policy =
      c.policy ? std::optional(contentSecurityPolicy(hashes)) : std::nullopt;
  EXPECT_EQ(answer.contentSecurityPolicy, policy) << c.uri;
  EXPECT_EQ(answer.missing, c.missing) << c.uri;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AnswerFor,
    testing::Values(
        // the document, by its name or as the host's root, under the policy
        AnswerCase{"quentora://app/", 200, "text/html", "<p>hi", true, ""},
        AnswerCase{"quentora://app/index.html", 200, "text/html", "<p>hi", true, ""},
        AnswerCase{"quentora://app/index.html?x=1#top", 200, "text/html", "<p>hi", true, ""},
        // other files: their own type, no policy; the path stays percent-encoded until mapped
        AnswerCase{"quentora://app/assets/index-abc.js", 200, "text/javascript", "export {}", false,
                   ""},
        AnswerCase{"quentora://app/audio/jacuzzi%20ambience.mp3", 200, "audio/mpeg", "ID3", false,
                   ""},
        // an unknown key, a stream that does not decode: the key is named
        AnswerCase{"quentora://app/missing.js", 404, "", "", false, "/missing.js"},
        AnswerCase{"quentora://app/broken.css", 404, "", "", false, "/broken.css"},
        // dot segments, plain or escaped, are resolved as any URI's are: above the root
        // there is nothing, so they never leave the app's own files
        AnswerCase{"quentora://app/../index.html", 200, "text/html", "<p>hi", true, ""},
        AnswerCase{"quentora://app/%2e%2e/index.html", 200, "text/html", "<p>hi", true, ""},
        // no key at all (a NUL), another host, no host, not a URI: the request is named
        AnswerCase{"quentora://app/index.html%00", 404, "", "", false,
                   "quentora://app/index.html%00"},
        AnswerCase{"quentora://other/index.html", 404, "", "", false,
                   "quentora://other/index.html"},
        AnswerCase{"quentora:/index.html", 404, "", "", false, "quentora:/index.html"},
        AnswerCase{"not a uri", 404, "", "", false, "not a uri"},
        AnswerCase{"", 404, "", "", false, ""}));

}  // namespace
}  // namespace quentora
