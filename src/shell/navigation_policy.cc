/*
 * Decides which web-view navigations go ahead. Reloads, history steps and resubmissions are
 * refused whatever their target, and fresh loads pass only if they pass the prefix-and-boundary
 * check on the configured app origin.
 */
#include "navigation_policy.h"

#include <string>

#include "config.h"

namespace quentora {

bool isAppAddress(std::string_view uri) {
  const std::string_view origin = config::kAppOrigin;
  if (uri.substr(0, origin.size()) != origin) return false;
  const std::string_view rest = uri.substr(origin.size());
  // The origin must end right there: "quentora://app.example/" is another host.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool allowsNavigation(NavigationKind kind, std::string_view uri) {
  switch (kind) {
    case NavigationKind::kBackForward:
    case NavigationKind::kReload:
    case NavigationKind::kFormResubmitted:
      return false;
    case NavigationKind::kLinkClicked:
    case NavigationKind::kFormSubmitted:
    case NavigationKind::kOther:
      return isAppAddress(uri);
  }
  // Reached only for a kind value outside the listed enumerators, and such a navigation is
  // refused.
  return false;
}

}  // namespace quentora
