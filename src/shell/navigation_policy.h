// Which navigations the web view may make: only fresh loads of the app's own
// origin. Reloads and history steps are refused whatever their target, so no
// key or mouse button can restart the page; the host's own loads are fresh.
#pragma once

#include <string_view>

namespace quentora {

// How a navigation came about, as the web view reports it.
enum class NavigationKind {
  kLinkClicked,
  kFormSubmitted,
  kBackForward,
  kReload,
  kFormResubmitted,
  kOther,
};

// True when `uri` lies on the app's own origin.
bool isAppAddress(std::string_view uri);

// True when a navigation of this kind to `uri` may go ahead.
bool allowsNavigation(NavigationKind kind, std::string_view uri);

}  // namespace quentora
