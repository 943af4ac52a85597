#include "shell/navigation_policy.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quentora {
namespace {

TEST(IsAppAddress, OnlyTheAppsOwnOrigin) {
  for (std::string_view uri : {"quentora://app/index.html", "quentora://app/", "quentora://app",
                               "quentora://app/assets/x.js?v=1", "quentora://app#top"}) {
    EXPECT_TRUE(isAppAddress(uri)) << uri;
  }
  for (std::string_view uri :
       {"quentora://app.example/index.html", "quentora://apple/", "quentora://other/index.html",
        "file:///home/user/dropped.html", "https://example.com/", "http://127.0.0.1:9/x",
        "about:blank", "data:text/html,hi", "", "quentora:/app/index.html"}) {
    EXPECT_FALSE(isAppAddress(uri)) << uri;
  }
}

}  // namespace
}  // namespace quentora
