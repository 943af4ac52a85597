// The web context every view of the app shares: persistent storage under the
// user's data folder, the app's asset scheme and, where the machine allows it,
// page processes confined by WebKit's bubblewrap sandbox.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "asset_provider.h"
#include "shell/gobject_ptr.h"

namespace quentora {

class WebEngine {
 public:
  // Storage lives in <user data dir>/<programName>, never ephemeral.
  WebEngine(const std::string& programName, std::shared_ptr<const AssetProvider> assets,
            bool sandboxed);

  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;
  WebEngine(WebEngine&&) = delete;
  WebEngine& operator=(WebEngine&&) = delete;
  ~WebEngine() = default;

  WebKitWebContext* context() const { return context_.get(); }

 private:
  GObjectPtr<WebKitWebsiteDataManager> dataManager_;
  GObjectPtr<WebKitWebContext> context_;
};

}  // namespace quentora
