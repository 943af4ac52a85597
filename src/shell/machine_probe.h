// Reads what shell/machine_rules.h decides on and applies its answers: the
// only place the host looks at the machine or its environment.
#pragma once

#include <string>

#include "shell/machine_rules.h"

namespace quentora {

// Looks at the render nodes (/dev/dri/renderD*) and, where one opens, asks EGL
// in a short-lived child process which GL renderer draws. Call before any thread exists.
RendererProbe probeRenderer();

// Sets WEBKIT_DISABLE_DMABUF_RENDERER when the rule asks for it. Call before
// any thread exists and before the web context is created.
void applyRendererEnvironment(bool gpuDraws);

// Looks for the sandbox's helpers and tries the namespaces it needs in a short-
// lived child process; `filesFolderFault` is what the folder check found.
SandboxProbe probeSandbox(std::string filesFolderFault);

}  // namespace quentora
