/*
 * Checks the generated window icon's pixel data: its size, full opacity everywhere, and the
 * colours at a few fixed points.
 */
#include "window_icon.h"

#include <gtest/gtest.h>

#include <array>

namespace quentora {
namespace {

std::array<int, 4> pixel(int x, int y) {
  const auto pixels = windowIconPixels();
  // The data is row-major RGBA, so pixel (x, y) starts at (y*32 + x)*4. For example, (3, 16)
  // begins at byte 2060.
  const std::size_t at = static_cast<std::size_t>((y * kWindowIconSize + x) * 4);
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

TEST(WindowIcon, IsOpaqueRgba32x32) {
  // 4096 is 32 × 32 pixels × 4 bytes, the same as kWindowIconBytes.
  EXPECT_EQ(windowIconPixels().size(), 4096u);
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) EXPECT_EQ(pixel(x, y)[3], 255) << x << "," << y;
  }
}

TEST(WindowIcon, ShowsTheBadgeTubAndDot) {
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
    EXPECT_EQ(pixel(x, y), (std::array<int, 4>{255, 255, 255, 255})) << "corner " << x << "," << y;
  }
  EXPECT_EQ(pixel(3, 16), (std::array<int, 4>{0x0D, 0x11, 0x17, 255})) << "badge";
  const auto water = pixel(16, 20);
  // Green and blue must each exceed red by more than 80, a range rather than exact values, so only
  // the hue is pinned.
  EXPECT_GT(water[1], water[0] + 80) << "turquoise water";
  EXPECT_GT(water[2], water[0] + 80) << "turquoise water";
  const auto rim = pixel(16, 27);  // the rim below the water
  EXPECT_GT(rim[0], 200);
  EXPECT_GT(rim[1], 200);
  const auto dot = pixel(25, 6);
  EXPECT_GT(dot[0], 200) << "orange-red dot";
  EXPECT_LT(dot[2], 80) << "orange-red dot";
}

}  // namespace
}  // namespace quentora
