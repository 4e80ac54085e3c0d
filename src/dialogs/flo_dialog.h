// The settings dialog of the fluorescence multi-component model (template 1021): its 184-field
// transfer buffer, which carries the multi-wavelength dialog's 175 fields (many of them standing
// for fluorophore settings here) and nine switches of its own, bound to the controls by one
// table, and the pure steps of the dialog: fill from the settings, the OK check, the read-back
// of the fluorophores and segments, then the rest of the settings with their repairs, which the
// window's GetMonoChromFloMultiContiDiscParameters runs around the modal dialog.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "dialogs/multiwl_dialog.h"

struct MonoChromFloContiDiscTransferStruct : MultiWLTransferStruct {
  // Fit switches of the laser drift, the radial gradient and the cone diameter, of the
  // steady-state levels of fluorophores 1..3, and their "exponential" recovery switches.
  CheckState FitFloDrift = 0, FitFloRadGrad = 0, FitFloCone = 0;
  CheckState FitFloSSFluo1 = 0, FitFloSSFluo2 = 0, FitFloSSFluo3 = 0;
  CheckState FitFloCycleExpon1 = 0, FitFloCycleExpon2 = 0, FitFloCycleExpon3 = 0;
};

constexpr int kFloTemplateId = 1021;

// The 184 bindings in field order.
std::span<const FieldBinding<MonoChromFloContiDiscTransferStruct>> FloTransferBindings();

// Fills the buffer from the settings; creates the fluorophore set with three fluorophores when
// there is none, else tidies its recovery settings first.
void FillFloBuffer(MonoChromFloContiDiscTransferStruct& b);

// The OK check: the messages to show, in order, and whether the dialog may close.
bool CheckFloBuffer(const MonoChromFloContiDiscTransferStruct& b,
                    std::vector<MultiWLDialogMessage>* messages);

// First part of OK: the fluorophores, reset times, recovery levels and instrument terms, then
// the segments with regularisation. Returns the number of fluorophores in use; *priors gets the
// codes 10j + k of the prior lists whose dialog opens next, in order.
int ReadFloFluorophoresAndSegments(const MonoChromFloContiDiscTransferStruct& b,
                                   std::vector<int>* priors);
// Second part of OK, after the prior dialogs: discrete species, total concentration,
// stoichiometries with their repairs, the species lists and the experiments' storage for
// `inUse` fluorophores, the plot range and the linear-dependence warning. Each "ATTENTION"
// message goes to `attention` when its step is reached.
void ApplyFloSettings(const MonoChromFloContiDiscTransferStruct& b, int inUse,
                      const std::function<void(const std::string&)>& attention);
