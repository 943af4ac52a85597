// Which addresses the web view may navigate to: the app's own origin only.
#pragma once

#include <string_view>

namespace quentora {

bool isAppAddress(std::string_view uri);

}  // namespace quentora
