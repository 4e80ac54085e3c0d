// What the experiment dialog says about a refused entry: the field by its label in the template
// shown and the values it takes, after the number tests of every field and, for the titration
// templates, the physical range of each of their values.
#pragma once
#include <string>

#include "dialogs/xp_transfer.h"
#include "platform/dialog.h"

// The titration templates (with and without the linked-salt enthalpy).
constexpr int kTitrationTemplateWithSalt = 573, kTitrationTemplate = 893;

// "" when every entry of the buffer is accepted, else the message of the first refused one:
// "Invalid Entry: <label> must ..." with the values the field takes.
std::string XPEntryError(const platform::DialogTemplate& t, int templateId, XTransferStruct& b);
