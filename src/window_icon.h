// The default window icon: 32x32 pixels of 8-bit RGBA, rows top to bottom,
// generated at build time from the same drawing as the package icons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quentora {

inline constexpr int kWindowIconSize = 32;
inline constexpr std::size_t kWindowIconBytes = kWindowIconSize * kWindowIconSize * 4;

std::span<const std::uint8_t, kWindowIconBytes> windowIconPixels();

}  // namespace quentora
