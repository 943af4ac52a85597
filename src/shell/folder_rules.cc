/*
 * Turns folder states already gathered into a FolderPlan without touching the file system.
 * folderFault names why one folder is unfit, cannotUse wraps that into a notice line, and
 * planFolders applies them to website data, the cache or shader cache, the base folders and the
 * runtime folder. The temporary folder is judged first because every private-folder fallback
 * depends on it.
 */
#include "shell/folder_rules.h"

#include <utility>

namespace quentora {

namespace {

// Gives a notice's fixed head, e.g. "quentora: the cache folder /h/.cache/quentora cannot be used
// (it is read-only)"; callers append the outcome.
std::string cannotUse(const char* what, const FolderState& state, const std::string& fault) {
  return std::string("quentora: the ") + what + " " + state.path + " cannot be used (" + fault +
         ")";
}

}  // namespace

// The first failing check wins, so a file on a full disk reads "it is not a folder"; the room
// check is strict, so exactly kStartupRoomBytes free passes.
std::string folderFault(const FolderState& state) {
  if (!state.present) {
    return "it cannot be made" + (state.madeError.empty() ? "" : ": " + state.madeError);
  }
  if (!state.isDirectory) return "it is not a folder";
  if (!state.writable) return "it is read-only";
  if (state.freeBytes < kStartupRoomBytes) return "its disk is full";
  return {};
}

bool baseFolderFits(const FolderState& state) {
  // Anything missing is simply not shown; a file where a folder should be stops
  // the sandbox from starting at all.
  return state.present ? state.isDirectory : !state.belowAFile;
}

FolderPlan planFolders(const StartFolders& folders) {
  FolderPlan plan;
  const std::string temporaryFault = folderFault(folders.temporary);
  const bool privateFolderPossible = temporaryFault.empty();

  // A broken data folder makes website data ephemeral; no private fallback is tried for it.
  if (const std::string fault = folderFault(folders.data); !fault.empty()) {
    plan.keepWebsiteData = false;
    plan.notices.push_back(cannotUse("data folder", folders.data, fault) +
                           ", so this run keeps nothing: the quality level is not saved");
  }

  if (const std::string fault = folderFault(folders.cache); !fault.empty()) {
    std::string notice = cannotUse("cache folder", folders.cache, fault);
    // Fallbacks for a broken cache: the private folder when the temporary one is fit; otherwise
    // persistent data is dropped too, or, when it already was, the cache simply stays in memory.
    if (privateFolderPossible) {
      plan.cacheInPrivateFolder = true;
      notice += ", so the web view caches in a private folder in " + folders.temporary.path;
    } else if (plan.keepWebsiteData) {
      // Only an in-memory data manager needs no cache folder at all.
      plan.keepWebsiteData = false;
      notice += ", nor is " + folders.temporary.path + " (" + temporaryFault +
                "), so this run keeps nothing: the quality level is not saved";
    } else {
      notice += ", so the web view caches in memory";
    }
    // The app's shader cache sits inside the broken cache folder, so it goes too unless the user
    // chose their own.
    if (!folders.userChoseShaderCache) {
      plan.shaderCache = false;
      notice += "; shaders are compiled anew at each start";
    }
    plan.notices.push_back(notice);
  } else if (const std::string shaderFault = folderFault(folders.shaderCache);
             !shaderFault.empty() && !folders.userChoseShaderCache) {
    // Reached only when the app cache is fine and the user chose no shader folder.
    plan.shaderCache = false;
    plan.notices.push_back(cannotUse("shader cache", folders.shaderCache, shaderFault) +
                           ", so shaders are compiled anew at each start");
  }

  std::string unfitBase;
  // Only a base folder that is a file, or below one, is unfit: it is redirected when a private
  // folder is possible, otherwise the first unfit path is kept for the sandbox fault. Only the
  // settings folder gets a notice.
  for (auto [base, redirect] : {std::pair{&folders.dataHome, &plan.dataHomeInPrivateFolder},
                                std::pair{&folders.cacheHome, &plan.cacheHomeInPrivateFolder},
                                std::pair{&folders.configHome, &plan.configHomeInPrivateFolder}}) {
    if (baseFolderFits(*base)) continue;
    if (privateFolderPossible) {
      *redirect = true;
    } else if (unfitBase.empty()) {
      unfitBase = base->path;
    }
  }
  if (plan.configHomeInPrivateFolder) {
    plan.notices.push_back(
        cannotUse("settings folder", folders.configHome, folderFault(folders.configHome)) +
        ", so the web view is given an empty one");
  }

  if (const std::string fault = folderFault(folders.runtime); !fault.empty()) {
    if (privateFolderPossible) {
      plan.runtimeInPrivateFolder = true;
      plan.notices.push_back(cannotUse("runtime folder", folders.runtime, fault) +
                             ", so the sandbox's own files go to a private folder in " +
                             folders.temporary.path);
    } else {
      // Said once, by the sandbox's choice.
      plan.sandboxFilesFault = "neither " + folders.runtime.path + " (" + fault + ") nor " +
                               folders.temporary.path + " (" + temporaryFault +
                               ") can hold the sandbox's own files";
    }
  }
  // A runtime fault already set takes precedence, so one reason at most is given.
  if (plan.sandboxFilesFault.empty() && !unfitBase.empty()) {
    plan.sandboxFilesFault = unfitBase + " is not a folder and " + folders.temporary.path + " (" +
                             temporaryFault + ") cannot stand in for it";
  }
  return plan;
}

}  // namespace quentora
