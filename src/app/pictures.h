#pragma once

// Registers the program's pictures; the resource lives in a static library,
// so something must reference it for the linker to keep it.
void EnsurePicturesLoaded();
