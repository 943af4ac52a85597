/*
 * Builds the Content-Security-Policy text by joining each shared directive and its sources with ";
 * ", and appends the given hash sources only after the hash-sources directive.
 */
#include "csp.h"

#include "serving.h"

namespace quentora {

std::string contentSecurityPolicy(std::span<const std::string> scriptHashSources) {
  std::string policy;
  for (const auto& [name, sources] : serving::kPolicyDirectives) {
    if (!policy.empty()) policy += "; ";
    policy.append(name).append(" ").append(sources);
    if (name != serving::kHashSourcesDirective) continue;
    for (const std::string& source : scriptHashSources) policy.append(" ").append(source);
  }
  return policy;
}

}  // namespace quentora
