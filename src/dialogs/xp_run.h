// One run of the per-experiment parameter command: the experiment, the buffer, the values
// remembered at the start to see what the dialog changed, and the buffer contents the
// type-specific steps borrow and give back. The frame (shell/xp_command.cpp) calls the steps of the
// type groups at their places: sedimentation and light scattering (xp_sedimentation.cpp),
// isotherms, surfaces and spectroscopy (xp_spectral.cpp), titration calorimetry
// (xp_titration.cpp).
#pragma once
#include <string>
#include <vector>

#include "dialogs/xp_transfer.h"
#include "experiment/experiment_types.h"
#include "numeric/printf_text.h"

class CExperiment;
namespace platform {
class AppWindow;
}

constexpr int kTitrationDirections = 13;

struct XPRun {
  XPRun(platform::AppWindow* w, int n, CExperiment* e, XTransferStruct& buffer)
      : window(w), xp(n), x(e), b(buffer) {}

  platform::AppWindow* window;
  int xp;
  CExperiment* x;
  XTransferStruct& b;

  // Remembered at the start.
  ROTORTYPE rotor = NOROTOR;
  bool stretchMC = false, stretchTI = false;
  bool directions[kTitrationDirections] = {};
  bool partialBoundaryFit = false;
  float pbfMin = 0, pbfMax = 0;
  float temperature = 0;
  bool dataIsOriginal = false, normalizeSpectroscopy = false;
  float vbar = 0;
  bool refresh = false;  // repaint at the end
  // The meniscus and bottom link asks for their ranges (R19); asked after the typed meniscus
  // and bottom are read (R20), so that the suggestions surround them.
  bool askRanges = false;

  // Buffer contents a type step borrows and puts back, and values it remembers.
  CheckState keptVaryMen = 0, keptRedirSpec1Ch = 0, keptRedirSpec7Ch = 0;
  std::string keptRedirSpec7Edit;
  CheckState keptVarySpec[6] = {};
  bool keptLogUnits = false;
};

// Message boxes of the command: modal, owned by the main window, one OK button.
void XPNotice(const XPRun& r, const std::string& text, const char* caption);
// Entry xp of a link vector (xp itself where the vector has none), and setting it.
int LinkEntry(const std::vector<int>& links, int xp);
void SetLinkEntry(std::vector<int>& links, int xp, int entry);
// The value of a text field as the member's float, and its integer part (floor).
float XPValue(const char* field);
int XPFloor(const char* field);

// The three component fields (extAEdit .. extCEdit) and their check fields (VaryextACh ..):
// values of A, B, C with their switches.
struct ComponentFields {
  float value[3];
  bool on[3];
};
ComponentFields Extinctions(const CExperiment& x);
void FillComponentFields(XTransferStruct& b, const char* format, const ComponentFields& f);
ComponentFields ReadComponentFields(XTransferStruct& b);

// The thirteen titration directions of an experiment, in the order of the direction fields.
bool* TitrationDirection(CExperiment& x, int k);
CheckState& TitrationDirectionCh(XTransferStruct& b, int k);

// ---- Sedimentation, electrophoresis, equilibrium, light scattering ----
int SedimentationPrepare(XPRun& r);  // the template
void SedimentationFirstReading(XPRun& r);

// ---- Isotherms, surface binding and competition, spectroscopy, anisotropy ----
void SpectralFill(XPRun& r);          // spectroscopy and anisotropy sources of the fields
int SpectralPrepare(XPRun& r);        // the template
// The template of a spectroscopy (FLUORESCENCEBIND) or anisotropy experiment under the model.
int SpectralTemplate(EXPERIMENTTYPE type);
void SpectralFirstReading(XPRun& r);
void SpectralChangesReading(XPRun& r);
void IsothermBufferNotice(XPRun& r);

// ---- Titration calorimetry ----
void TitrationFill(XPRun& r);
// Cancel before a syringe concentration was ever entered: the titration takes the concentration
// its heats were normalised with, where the data carry one, as the values read from its file.
void TitrationCancelled(XPRun& r);
int TitrationPrepare(XPRun& r);  // the template
void TitrationFirstReading(XPRun& r);
void TitrationDirectionsReading(XPRun& r);
// The readings that replace the shared ones for titrations (R7, R8, R11 to R14, R16, R18, R20,
// R22), by their number.
void TitrationReading(XPRun& r, int step);
