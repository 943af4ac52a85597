// The application's compiled-in configuration: identity, package information
// and its one window. Nothing here is read at run time.
#pragma once

#include <string_view>

namespace quentora::config {

inline constexpr std::string_view kProductName = "QUENTORA";
#ifndef QUENTORA_VERSION
#error "QUENTORA_VERSION comes from package.json through the build"
#endif
inline constexpr std::string_view kVersion = QUENTORA_VERSION;
inline constexpr std::string_view kIdentifier = "dev.bubbleworks.quentora";
inline constexpr std::string_view kProgramName = "quentora";
inline constexpr std::string_view kAuthors = "";
inline constexpr std::string_view kDescription = "";

// The origin the page is served from, on a custom scheme; the page only uses
// relative references. The scheme and the host the scheme handler answers for
// are read from it.
inline constexpr std::string_view kAppOrigin = "quentora://app";
inline constexpr std::string_view kUriScheme = kAppOrigin.substr(0, kAppOrigin.find("://"));
inline constexpr std::string_view kAppHost = kAppOrigin.substr(kUriScheme.size() + 3);

// The plain page the window shows instead of a blank view when the page's
// process keeps dying; a path inside the asset store, like the window content.
inline constexpr std::string_view kCrashMessageContent = "crashed.html";
// The page shown when the page does not arrive in time.
inline constexpr std::string_view kStallMessageContent = "stalled.html";

struct WindowConfig {
  std::string_view label;
  std::string_view content;  // a path inside the asset store
  std::string_view title;
  int width;
  int height;
  int minWidth;
  int minHeight;
  bool resizable;
  bool decorated;
  bool visible;
  bool focused;
  bool skipTaskbar;
  bool alwaysOnTop;
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .content = "index.html",
    .title = "QUENTORA \u2014 AI Bubble Management Simulator",
    .width = 1280,
    .height = 800,
    .minWidth = 360,
    .minHeight = 640,
    .resizable = true,
    .decorated = true,
    .visible = true,
    .focused = true,
    .skipTaskbar = false,
    .alwaysOnTop = false,
};

}  // namespace quentora::config
