// Answers the web view's requests on the app's own URI scheme from the
// embedded asset store.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "asset_provider.h"

namespace quentora {

class AssetSchemeHandler {
 public:
  // Registers the scheme on `context` (before any view exists) as secure and
  // CORS-enabled; the context owns the handler from then on.
  static void install(WebKitWebContext* context, std::shared_ptr<const AssetProvider> assets);

  AssetSchemeHandler(const AssetSchemeHandler&) = delete;
  AssetSchemeHandler& operator=(const AssetSchemeHandler&) = delete;

 private:
  explicit AssetSchemeHandler(std::shared_ptr<const AssetProvider> assets);
  void respond(WebKitURISchemeRequest* request) const;

  std::shared_ptr<const AssetProvider> assets_;
};

}  // namespace quentora
