#pragma once

// The one program-wide flag: the user asked for tips from the menu. Once set
// it stays set for the rest of the run.
namespace modVars {
inline bool tipsRequested = false;
}
