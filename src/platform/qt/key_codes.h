// Qt keys and mouse state as the platform messages carry them: virtual-key codes and Mod:: flags.
#pragma once
#include <Qt>

namespace platform {

// The virtual-key code of a Qt key (US keyboard layout for the punctuation keys), or 0 when the
// key has none.
int VirtualKey(int qtKey);
// Mod:: flags for the buttons and keyboard modifiers held.
unsigned ModifierFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace platform
