/*
 * Turns a template id into a parsed DialogTemplate: a loader checks the id it is given, builds a
 * resource name from it, and has ParseResource fetch and parse the text. Experiment and global
 * parameter templates also pass through ParseWithBase, which merges in a shared base; the others
 * are parsed alone. Failures come back as false, with a reason written only when error is not
 * null. The only state is the two constant id lists.
 */
#include "dialogs/dialog_templates.h"

#include <algorithm>

#include "platform/resources.h"

namespace {

constexpr int kXPTemplates[] = {694, 692, 693, 399, 695, 573, 893, 168, 937,
                                328, 169, 329, 326, 330, 327, 351, 353, 1011,
                                360, 361, 352, 354, 554, 555, 490, 495};
// Stops the build when an id is added or dropped without this count being changed too.
static_assert(std::size(kXPTemplates) == 26);

bool ParseResource(const std::string& name, platform::DialogTemplate* t, std::string* error) {
  const std::string* text = platform::Resource(name);
  if (!text) {
    if (error) *error = "no template " + name;
    return false;
  }
  // Parse writes its reason here, not to the caller's error, which may be null and needs the
  // resource name in front.
  std::string why;
  if (!t->Parse(*text, &why)) {
    if (error) *error = name + ", " + why;
    return false;
  }
  return true;
}

// A template with the controls of its base that it does not show (hidden and disabled).
bool ParseWithBase(const std::string& name, const char* baseName, platform::DialogTemplate* t,
                   std::string* error) {
  platform::DialogTemplate shown, base;
  // The || stops at the first failure, so the error names that resource and *t is left untouched.
  if (!ParseResource(name, &shown, error) || !ParseResource(baseName, &base, error))
    return false;
  // The template's own control wins over a base control with the same id. Added controls are
  // copied as they stand, so their hidden and disabled state must come from the base resource.
  for (const platform::DialogControl& c : base.controls)
    if (!shown.Find(c.id)) shown.controls.push_back(c);
  *t = std::move(shown);
  return true;
}

constexpr int kParamTemplates[] = {400, 306, 932, 933, 316, 308, 307, 320, 317, 318,
                                   319, 315, 705, 398, 907, 934, 706, 321, 707, 322,
                                   708, 323, 710, 325, 709, 324, 564, 565, 701, 912,
                                   332, 314, 914, 1038, 571, 576, 572, 570,
                                   331, 480, 915, 1039, 702, 913, 172, 174, 1040, 171,
                                   170, 685, 926, 1041, 703, 686, 927, 1042, 704, 338,
                                   339, 1043, 337, 930, 929, 1044, 372, 355, 373, 356, 1045,
                                   946, 943, 945, 1046, 374, 363, 362, 375, 366, 1047, 364,
                                   952, 949, 951, 948, 1048, 376, 368, 367, 377, 369, 371,
                                   1049, 556, 557, 558, 559, 560, 562, 1050, 394, 396, 397,
                                   482, 483, 485, 1051};

}  // namespace

std::span<const int> XPTemplateIds() { return kXPTemplates; }

bool LoadXPDialogTemplate(int id, platform::DialogTemplate* t, std::string* error) {
  // The list is the gate: a new template needs its id here as well as its resource. Id 694 gives
  // xp_dialog_694.txt; an unlisted id fails before any resource is looked up.
  if (std::find(std::begin(kXPTemplates), std::end(kXPTemplates), id) == std::end(kXPTemplates)) {
    if (error) *error = "no experiment template " + std::to_string(id);
    return false;
  }
  return ParseWithBase("xp_dialog_" + std::to_string(id) + ".txt", "xp_dialog_base.txt", t,
                       error);
}

std::span<const int> ParamTemplateIds() { return kParamTemplates; }

bool LoadParamDialogTemplate(int id, platform::DialogTemplate* t, std::string* error) {
  if (std::find(std::begin(kParamTemplates), std::end(kParamTemplates), id) ==
      std::end(kParamTemplates)) {
    if (error) *error = "no global parameter template " + std::to_string(id);
    return false;
  }
  return ParseWithBase("param_dialog_" + std::to_string(id) + ".txt", "param_dialog_base.txt", t,
                       error);
}

bool LoadLammDialogTemplate(platform::DialogTemplate* t, std::string* error) {
  return ParseResource("lamm_dialog_" + std::to_string(kLammTemplateId) + ".txt", t, error);
}

bool LoadHybridDialogTemplate(int id, platform::DialogTemplate* t, std::string* error) {
  // No base is merged here, so each of the two resources must itself hold all the controls its
  // dialog needs.
  if (id != 666 && id != 349) {
    if (error) *error = "no hybrid template " + std::to_string(id);
    return false;
  }
  return ParseResource("mcd_dialog_" + std::to_string(id) + ".txt", t, error);
}

bool LoadPriorDialogTemplate(platform::DialogTemplate* t, std::string* error) {
  return ParseResource("prior_dialog_976.txt", t, error);
}

bool LoadMultiWLDialogTemplate(int id, platform::DialogTemplate* t, std::string* error) {
  // Both ends are accepted: 786 and 788 load, 785 and 789 are refused.
  if (id < 786 || id > 788) {
    if (error) *error = "no multi-wavelength template " + std::to_string(id);
    return false;
  }
  return ParseResource("mwl_dialog_" + std::to_string(id) + ".txt", t, error);
}

bool LoadFloDialogTemplate(int id, platform::DialogTemplate* t, std::string* error) {
  // Only one id passes, so the resource name below can be a fixed string.
  if (id != 1021) {
    if (error) *error = "no fluorescence template " + std::to_string(id);
    return false;
  }
  return ParseResource("flo_dialog_1021.txt", t, error);
}
