#include "app_context.h"

#include <gtest/gtest.h>

namespace quentora {
namespace {

TEST(BuildAppContext, HoldsTheCompiledInConfiguration) {
  const AppContext context = buildAppContext(embeddedAssetTable());
  EXPECT_EQ(context.productName, "QUENTORA");
  EXPECT_EQ(context.version, (SemVer{0, 4, 0}));
  EXPECT_EQ(context.package.name, "QUENTORA");
  EXPECT_EQ(context.package.version, (SemVer{0, 4, 0}));
  EXPECT_EQ(context.package.programName, "quentora");
  EXPECT_EQ(context.package.authors, "");
  EXPECT_EQ(context.package.description, "");

  const config::WindowConfig& window = context.mainWindow;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.content, "index.html");
  EXPECT_EQ(window.title, "QUENTORA \xE2\x80\x94 AI Bubble Management Simulator");
  EXPECT_EQ(window.width, 1280);
  EXPECT_EQ(window.height, 800);
  EXPECT_EQ(window.minWidth, 360);
  EXPECT_EQ(window.minHeight, 640);
  EXPECT_TRUE(window.resizable && window.decorated && window.visible && window.focused);
  EXPECT_FALSE(window.skipTaskbar || window.alwaysOnTop);

  EXPECT_TRUE(context.assets->lookup("/index.html").has_value());
  EXPECT_EQ(context.windowIcon.data(), windowIconPixels().data());
}

}  // namespace
}  // namespace quentora
