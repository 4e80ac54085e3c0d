// The experiment generators: the Generate commands prepare a template experiment (kind, local
// parameters, noise, geometry, titration settings) in a free slot of the experiment set and open
// the concentration plane on it; the plane's hand-back finishes the generation, which simulates
// the experiment under the current model with noise, writes its data and experiment files into
// the generation's configuration folder simconfig<n>.velcaro, loads it and saves that
// configuration. Implementation: generate_commands.cpp (commands, template, titration set-up),
// generate_paths.cpp (configuration folder), generate_isotherms.cpp (isotherm set-up, titration
// conditions), generate_sedimentation.cpp (velocity and equilibrium set-up),
// generate_writers.cpp (the files of each kind), generate_finish.cpp (finishing, abandoning).
//
// A Generate command is refused with a message when the experiment set has no free slot, and a new
// one first abandons a generation still pending; a cancelled or unsupported afterthought, a
// cancelled velocity or equilibrium prompt and a failed writer abandon the generation (template
// removed, nothing loaded or saved); prompts that would give no usable series are refused with a
// message; a writer removes only the files it wrote, keeps the user's concentration links and holds
// scan-name lists of any length.
#pragma once
#include <array>
#include <string>

class CExperiment;
namespace generate_detail {
class GeneratedFiles;
}
namespace platform {
class AppWindow;
}

// ---- Commands ----
// The Generate commands 579, 581 and 1012 to 1017; false for another id.
bool CmGenerate(platform::AppWindow* w, int id);
// True while a template waits for its hand-back.
bool GenerationPending();

// ---- Template ----
// A new empty template in the lowest free slot of the set (pSIMParameterTemplateXP,
// iSIMTemplateXP); false, no template, when the set is full.
bool PrepareSimulationXp();
// A template copied from a loaded experiment for the plane's "exit and simulate"; false when the
// generation was abandoned (dialog cancelled, a kind without a generator, a full set).
bool AfterthoughtPrepareSimulation(platform::AppWindow* w, CExperiment* source);

// ---- Preparations by kind; each leaves pSIMParameterTemplateXP null when it ends early ----
void GetITCxpSimulationPrepared(platform::AppWindow* w);
void GetSurfBindIsoxpSimulationPrepared(platform::AppWindow* w);
void GetSurfCompIsoxpSimulationPrepared(platform::AppWindow* w);
void GetSVIsothermSimulationPrepared(platform::AppWindow* w);
void GetAnisoIsoxpSimulationPrepared(platform::AppWindow* w);
void GetSpectroscopyIsoxpSimulationPrepared(platform::AppWindow* w);
void GetSVSimulationPrepared(platform::AppWindow* w);
void GetSESimulationPrepared(platform::AppWindow* w);

// ---- Configuration folder ----
// Finds or makes the generation's folder simconfig<n>.velcaro, sets config to its configuration
// file and proposal to base_<m>.xp in it, m the first free number. False, after "could not
// create new config directory", with both unchanged. Nothing is written: the current analysis is
// saved into a new folder's configuration only when the generation finishes
// (SaveGenerationConfig), and a new folder is taken back when it is abandoned
// (DropGenerationFolder), so that an abandoned generation leaves nothing behind.
bool PrepareConfigPaths(platform::AppWindow* w, std::string& config, std::string& proposal,
                        const char* base);
// At the finishing: the analysis as it stood before the generation (the experiment in slot
// `generated` left out) saved into the new folder's configuration, which becomes current, with
// new copies of its experiment files. Nothing when the generation joins an open generated
// configuration.
void SaveGenerationConfig(platform::AppWindow* w, int generated);
// An abandoned generation: the folder made for it removed while it is empty.
void DropGenerationFolder();
// True when path's folder is named simconfig<n>.velcaro (a generation's configuration).
bool IsGeneratedConfigPath(const std::string& path);

// ---- Titration plan ----
// SimITCtype from the titration flags of x (the first set flag in type order decides; none:
// unchanged) with the premix ratios it names; both mix ratios reset to 0 first.
void SimITCTypeFromFlags(const CExperiment& x);
// The generator's titration settings into x: concentrations (µM), the one direction flag of
// SimITCtype (all cleared first) and its premix ratios.
void TranslateSimITCConditions(CExperiment* x);
// The direction text of a titration type ("A into B"); empty for none.
const char* TitrationDirection(int type);
// Types whose syringe holds a pre-formed complex (8, 9, 10, 13).
bool SyringeHoldsComplex(int type);

// ---- Finishing ----
// Writes, loads and saves the generated experiment from the handed-back series.
void FinishSimulation(platform::AppWindow* w);
// Abandons the generation: the template's slot emptied, the template deleted, a repaint.
void FinishWithoutSimulations(platform::AppWindow* w);

// ---- Writers: the experiment file at path with its data folder "_<name>.xp", the data written
// there in place; false after a message when a file cannot be written or the data cannot be
// loaded back, with what was written removed. Without files the saves are durable on return;
// with files they are still being forced to disk, and files finishes or takes them back ----
bool WriteGeneratedExperiment(platform::AppWindow* w, const char* path, CExperiment* t,
                              generate_detail::GeneratedFiles* files = nullptr);
// The titration writer: n injections of vol µl; without a path it only simulates (the heats in
// t's fit array) and returns false.
bool NewMakeSimulatedITCxpFromScratch(bool noDialog, bool noLoad, platform::AppWindow* w,
                                      const char* path, CExperiment* t, float ninj, float vol,
                                      int slot);

// ---- Closed forms of the set-ups ----
namespace generate_math {
// Volume of one injection: 4/3 % of the cell volume rounded down to 0.1 (µl).
float InjectionVolume(float cellVolume);
// Points of a radial grid from meniscus − 0.01 to bottom + 0.01 cm at interval cm.
int RadialPoints(float meniscus, float bottom, double interval);
// Header values of velocity scan i: Δt s apart, rpm reached at 200 rpm/s.
struct VelocityScan {
  double elapsed = 0, accelerationTime = 0, omegaSquareT = 0;
  float rpm = 0;
};
VelocityScan VelocityScanAt(int i, double dt, float rpm);
// Seconds between the scans of a run of `hours` (as typed: the shortest decimal text of the
// float) in `scans` scans.
double VelocityScanInterval(float hours, float scans);
// Why a velocity series cannot be written to scan files and read back as it was made, or "":
// a scan file holds radii to 4 decimals and elapsed times in whole seconds, so the radial
// interval must be at least 0.0001 cm and every radius of the grid (from meniscus − 0.01 cm up
// to bottom + 0.01 cm, adding the interval in single precision) must read back apart from the
// one before it, and the scans (3600 · hours / scans s apart) at least 1 s apart. Values that
// give no series at all (an interval, run length or number of scans not above 0, a meniscus not
// below the bottom) are left to the caller's check.
std::string VelocitySeriesError(float meniscus, float bottom, float interval, float hours,
                                float scans);
// Mean of exp(s (r² − 49)) over the sector between m and b (cm).
double SectorMean(double s, double m, double b);
// Rotor speeds (rpm) of an equilibrium run for molar masses M1 < M2 (g/mol) at T °C, buffer
// density rho, v̄, meniscus m and bottom b (cm): M2 spans a factor 7, M1 a factor 10, and the
// first multiple of 1000 up to 60000 depleting M1 at the meniscus to 1 % (else 0).
std::array<float, 3> EquilibriumSpeeds(double T, double rho, double vbar, double m, double b,
                                       double M1, double M2);
}  // namespace generate_math
