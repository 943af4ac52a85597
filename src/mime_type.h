// Content type of an asset, by the extension of its key.
#pragma once

#include <string_view>

namespace quentora {

std::string_view mimeTypeForKey(std::string_view key);

}  // namespace quentora
