// The content security policy under which every HTML document is served.
#pragma once

#include <span>
#include <string>

namespace quentora {

// The directives come from src/serving.json, which the browser tests' server
// reads too. The shell has no messaging channel to the host, so default-src is
// 'self' alone; the hash sources extend script-src.
std::string contentSecurityPolicy(std::span<const std::string> scriptHashSources);

}  // namespace quentora
