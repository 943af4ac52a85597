/*
 * Tests the navigation policy. One test runs isAppAddress over addresses that must and must not
 * count as the app's origin, and a parameterised suite checks allowsNavigation against a table of
 * kind, address and expected answer.
 */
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
  // The rejected addresses include longer hosts sharing the prefix, other schemes, the empty
  // string and a single-slash form, so a match needs the exact prefix followed by nothing or a
  // boundary character.
  for (std::string_view uri :
       {"quentora://app.example/index.html", "quentora://apple/", "quentora://other/index.html",
        "file:///home/user/dropped.html", "https://example.com/", "http://127.0.0.1:9/x",
        "about:blank", "data:text/html,hi", "", "quentora:/app/index.html"}) {
    EXPECT_FALSE(isAppAddress(uri)) << uri;
  }
}

struct NavigationCase {
  NavigationKind kind;
  std::string_view uri;
  bool allowed;
};

// The fixture is empty. TestWithParam only supplies GetParam(), so each NavigationCase row runs as
// its own test instance.
class AllowsNavigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(AllowsNavigation, FreshLoadsOfTheAppOnly) {
  const NavigationCase& c = GetParam();
  // The kind is printed as its integer because the enum has no stream operator shown, so a failure
  // still names which row broke.
  EXPECT_EQ(allowsNavigation(c.kind, c.uri), c.allowed)
      << "kind " << static_cast<int>(c.kind) << ", uri " << c.uri;
}

INSTANTIATE_TEST_SUITE_P(
    Navigations, AllowsNavigation,
    testing::Values(
        // the host's own loads: the page and, after repeated crashes, the message page
        NavigationCase{NavigationKind::kOther, "quentora://app/index.html", true},
        NavigationCase{NavigationKind::kOther, "quentora://app/crashed.html", true},
        NavigationCase{NavigationKind::kLinkClicked, "quentora://app/index.html#top", true},
        NavigationCase{NavigationKind::kFormSubmitted, "quentora://app/index.html?q=1", true},
        // other origins, whatever the kind
        NavigationCase{NavigationKind::kOther, "https://example.com/", false},
        NavigationCase{NavigationKind::kLinkClicked, "file:///etc/passwd", false},
        NavigationCase{NavigationKind::kFormSubmitted, "http://127.0.0.1:9/", false},
        // F5, Ctrl+R, Alt+Left, Backspace, mouse back: refused even on the app's origin
        NavigationCase{NavigationKind::kReload, "quentora://app/index.html", false},
        NavigationCase{NavigationKind::kReload, "quentora://app/crashed.html", false},
        NavigationCase{NavigationKind::kBackForward, "quentora://app/index.html", false},
        NavigationCase{NavigationKind::kFormResubmitted, "quentora://app/index.html", false},
        NavigationCase{NavigationKind::kReload, "https://example.com/", false}));

}  // namespace
}  // namespace quentora
