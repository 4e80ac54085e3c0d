// A Qt dialog built from a dialog template: controls placed in dialog units, filled from the
// transfer buffer when it opens; OK reads the controls, asks CanClose and, when it agrees,
// writes the values back; Cancel, Escape and the close box end it with the buffer untouched.
// The dialog is named "velcaro_dialog" and each control "control_<id>" for tests.
#pragma once
#include <QWidget>

#include "platform/backend.h"
#include "platform/dialog.h"

namespace platform {

Answer RunTemplateDialog(QWidget* parent, const DialogTemplate& t,
                         const std::vector<DialogBinding>& bindings, TransferBuffer& buffer,
                         const DialogCallbacks& callbacks);

}  // namespace platform
