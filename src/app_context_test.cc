/*
 * Checks that building the context fails, naming the page, for tables that lack the window's page
 * or hold it undecodable, and succeeds with the embedded table.
 */
#include "app_context.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quentora {
namespace {

// Bytes that are no Brotli stream.
constexpr std::array<std::uint8_t, 3> kNotBrotli{0xff, 0xff, 0xff};
// The page's key is right, but its stream does not decode, so lookup gives nothing.
constexpr std::array<AssetEntry, 1> kBrokenPage{AssetEntry{"/index.html", kNotBrotli}};
// Only another key exists, so the window's page is simply absent.
constexpr std::array<AssetEntry, 1> kOtherFileOnly{AssetEntry{"/other.html", kNotBrotli}};

TEST(BuildAppContext, FailsWhenTheWindowsPageCannotBeServed) {
  const struct {
    const char* name;
    AssetTable table;
  } cases[] = {
      {"empty table", AssetTable{}},
      {"page missing", AssetTable{kOtherFileOnly, {}, {}}},
      {"page does not decode", AssetTable{kBrokenPage, {}, {}}},
  };
  for (const auto& c : cases) {
    const Result<AppContext> context = buildAppContext(c.table);
    ASSERT_FALSE(context.ok()) << c.name;
    // Every failure message must name "/index.html", the key built from the configured window
    // content.
    EXPECT_NE(context.error().message.find("/index.html"), std::string::npos) << c.name;
  }
}

TEST(BuildAppContext, ServesTheWindowsPageFromTheEmbeddedTable) {
  const Result<AppContext> context = buildAppContext(embeddedAssetTable());
  ASSERT_TRUE(context.ok()) << context.error().message;
  const std::string page = std::string("/").append(context.value().mainWindow.content);
  EXPECT_TRUE(context.value().assets->lookup(page).has_value());
}

}  // namespace
}  // namespace quentora
