// The program's window icons, drawn here: sedimentation boundaries for the main edition (icons
// 304/305), a titration thermogram for the second edition (1034/1035).
#pragma once
#include <QIcon>

namespace platform {

// The icon for a window's icon resource id (large or small; 0 or unknown: the main icon).
QIcon WindowIcon(int iconId);

}  // namespace platform
