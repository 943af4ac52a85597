// Which of the folders the web view would be given are fit to use, and what the
// host does instead where one is not. Pure rules: shell/folder_probe.h looks at
// the folders and applies the plan, before the web context exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quentora {

// What start-up writes into a folder (storage databases, the sandbox's info
// file and sockets, the first compiled shaders) fits in this, with room to spare.
inline constexpr std::uint64_t kStartupRoomBytes = 1024 * 1024;

// One folder as the host found it, after trying to make it where it was missing.
struct FolderState {
  std::string path;
  bool present = false;     // it exists (made now or before)
  std::string madeError;    // why making it failed, when it is not present
  bool belowAFile = false;  // it is not present because a file stands on its path
  bool isDirectory = false;
  bool writable = false;
  std::uint64_t freeBytes = 0;
};

// Why `state` cannot be used, in a few words ("it is not a folder"), or empty
// when it is a writable folder with at least kStartupRoomBytes free.
std::string folderFault(const FolderState& state);

// Whether the sandbox can be handed `state` as one of the home's base folders:
// it may be missing, full or read-only, but not a file, nor below one.
bool baseFolderFits(const FolderState& state);

// The folders the web view would be given, and the place of last resort.
struct StartFolders {
  FolderState data;         // website data: local storage, where the level is kept
  FolderState cache;        // the web view's cache
  FolderState shaderCache;  // Mesa's compiled shaders, inside the cache folder
  FolderState runtime;      // the sandbox's own files and the bus proxy's sockets
  FolderState temporary;    // the system's temporary folder, for a private folder of our own
  // The home's base folders (XDG_DATA_HOME, XDG_CACHE_HOME, XDG_CONFIG_HOME), whose
  // fonts and settings the sandbox shows the page.
  FolderState dataHome;
  FolderState cacheHome;
  FolderState configHome;
  bool userChoseShaderCache = false;  // the user set Mesa's cache folder: theirs stands
};

struct FolderPlan {
  bool keepWebsiteData = true;          // false: an ephemeral (in-memory) data manager
  bool cacheInPrivateFolder = false;    // the web view's cache goes to the private folder
  bool shaderCache = true;              // false: Mesa keeps no compiled shaders
  bool runtimeInPrivateFolder = false;  // XDG_RUNTIME_DIR points at the private folder
  // The base folder variables that point at empty folders in the private folder.
  bool dataHomeInPrivateFolder = false;
  bool cacheHomeInPrivateFolder = false;
  bool configHomeInPrivateFolder = false;
  // Why no folder can hold the sandbox's own files, or empty when one can: the
  // page then runs without its sandbox.
  std::string sandboxFilesFault;
  // One line each for standard error, without the newline: what was done and why.
  std::vector<std::string> notices;

  bool needsPrivateFolder() const {
    return cacheInPrivateFolder || runtimeInPrivateFolder || dataHomeInPrivateFolder ||
           cacheHomeInPrivateFolder || configHomeInPrivateFolder;
  }
};

// Runs without whatever folder cannot be used: website data in memory, the
// cache in a private temporary folder, no shader cache, the sandbox's files in
// the private folder, an empty base folder there in place of one that is a file;
// and where not even the temporary folder works, the sandbox has nowhere for
// its own files (the caller then runs the page without it).
FolderPlan planFolders(const StartFolders& folders);

}  // namespace quentora
