// The web context every view of the app shares: storage in the folders the
// folder check chose (or in memory), the app's asset scheme and, where the
// machine allows it, page processes confined by WebKit's bubblewrap sandbox.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "asset_provider.h"
#include "shell/folder_probe.h"
#include "shell/gobject_ptr.h"

namespace quentora {

class WebEngine {
 public:
  // Storage lives in `folders`, or in memory when they say so.
  WebEngine(const WebsiteFolders& folders, std::shared_ptr<const AssetProvider> assets,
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
