// Looks at the folders the web view would be given and carries out the plan of
// shell/folder_rules.h: the only place the host makes or checks folders.
#pragma once

#include <string>

#include "shell/folder_rules.h"

namespace quentora {

// Where the web view keeps its website data and cache.
struct WebsiteFolders {
  bool ephemeral = false;  // in memory only: nothing is kept after the run
  std::string data;        // empty when ephemeral
  std::string cache;       // empty when ephemeral
};

// The folders of one run, checked and, where needed, replaced. Owns the private
// temporary folder when the plan needed one, and removes it when destroyed.
class StartPlaces {
 public:
  // Checks every folder (making the missing ones), applies the plan to the
  // environment (XDG_RUNTIME_DIR, Mesa's cache) and says on standard error what
  // it did instead and why. Call before any thread exists and before GLib is
  // asked for the runtime folder.
  explicit StartPlaces(const std::string& programName);

  StartPlaces(const StartPlaces&) = delete;
  StartPlaces& operator=(const StartPlaces&) = delete;
  StartPlaces(StartPlaces&&) = delete;
  StartPlaces& operator=(StartPlaces&&) = delete;
  ~StartPlaces();

  const WebsiteFolders& website() const { return website_; }
  // Why the sandbox has nowhere for its own files, or empty.
  const std::string& sandboxFilesFault() const { return sandboxFilesFault_; }

 private:
  WebsiteFolders website_;
  std::string sandboxFilesFault_;
  std::string privateFolder_;  // empty when none was made
};

}  // namespace quentora
