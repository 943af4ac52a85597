#include "csp.h"

namespace quentora {

std::string contentSecurityPolicy(std::span<const std::string> scriptHashSources) {
  std::string scriptSources = "'self' 'wasm-unsafe-eval'";
  for (const std::string& source : scriptHashSources) scriptSources += " " + source;
  return "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
         "script-src " +
         scriptSources + "; object-src 'none'; base-uri 'self'";
}

}  // namespace quentora
