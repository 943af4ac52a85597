// Content type of an asset, by the extension of its key (the table is
// src/serving.json, shared with the browser tests' server).
#pragma once

#include <string_view>

namespace quentora {

std::string_view mimeTypeForKey(std::string_view key);

}  // namespace quentora
