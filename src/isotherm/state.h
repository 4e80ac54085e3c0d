// Program-wide state of the binding-isotherm subsystem. (The smooth-curve settings the isotherm
// readers use, NPRETTY, PRETTYDIST and bSHOWISOTHERMSINGLEPRETTYCURVE, are preferences, owned by
// the shell: shell/state.h.)
#pragma once
#include <string>

// Parameters of the critical-total search of effective particle theory. A multi-site kernel
// stores them just before a search; the root functions read them, since the root finder calls
// a function of one double. One set for the module, so two searches must not overlap.
struct EffectiveParticleSearchState {
  double zbAtot = 0;  // the given total of A
  // Sequential constants of the second and third ligand and their cumulative products.
  double zbK = 0, zbK2seq = 0, zbK2cum = 0, zbK3seq = 0, zbK3cum = 0;
  // Velocities of the species of the kernel that searches.
  double zbva = 0, zbvb = 0, zbvab = 0, zbvabb = 0, zbvabbb = 0, zbvaab = 0, zbvaaab = 0;
  // What the last evaluation of a root function found: the species (free sites-carrier x,
  // free ligand l) and the critical free concentration of the carrier.
  double zblastx = 0, zblastl = 0, zblastxcrit = 0;

  bool operator==(const EffectiveParticleSearchState&) const = default;
};

// Scattering geometry of the light-scattering models, from the header of the data set computed
// last (each data set overwrites them; the values of the last one stay after a call).
struct LightScatteringState {
  float DLSrefindex = 0;    // solvent refractive index n
  float DLSscatangle = 0;   // scattering angle θ (radians)
  float DLSwavelength = 0;  // wavelength λ (m)
  float DLSscatvect = 0;    // squared scattering vector q² (m⁻²)

  bool operator==(const LightScatteringState&) const = default;
};

struct IsothermState {
  // Mode switches of the isotherm cores, set by the callers around one core call and clear at
  // every other time.
  // Population isotherm: data set k receives the signal of one species group.
  bool bPartialPop = false;
  // Complex-only sw: the weighted average is taken over the signal of the complexes only.
  bool SimComplexOnlyVisible = false;

  // Reaction-boundary isotherms use effective particle theory (true, never changed by a
  // command) or the Gilbert-Jenkins theory of the asymptotic boundary.
  bool bPseudoParticleIsotherm = true;
  // The Gilbert-Jenkins kernels write their boundary files; set by the calculators while they
  // work through the data points of a data set (when intermediate output is asked for).
  bool bGilbertOutputToDisk = false;
  // Number in the names of those files: the index of the current data point.
  int GilbertFilenameCount = 0;

  EffectiveParticleSearchState ept;
  LightScatteringState dls;

  bool operator==(const IsothermState&) const = default;
};

// The one instance the program-wide names refer to.
IsothermState& TheIsothermState();

extern bool& bPartialPop;
extern bool& SimComplexOnlyVisible;
extern bool& bPseudoParticleIsotherm;
extern bool& bGilbertOutputToDisk;
extern int& GilbertFilenameCount;

extern double &zbAtot, &zbK, &zbK2seq, &zbK2cum, &zbK3seq, &zbK3cum;
extern double &zbva, &zbvb, &zbvab, &zbvabb, &zbvabbb, &zbvaab, &zbvaaab;

extern float &DLSrefindex, &DLSscatangle, &DLSwavelength, &DLSscatvect;

// Shows text in the error box once per run or fit command: a text already shown since the last
// ResetEffectiveParticleWarnings() is not shown again.
void ErrorMessageOncePerCommand(const std::string& text);

// Shows the error box of a refused effective-particle call once per run or fit command.
void EffectiveParticleError(const std::string& text);
// Forgets which once-per-command texts of this subsystem were shown; the reset of the
// speciation warnings (ResetMassActionWarnings) calls it, so it happens with every run or fit
// command.
void ResetEffectiveParticleWarnings();

// Restores every built-in default of this subsystem's program-wide state.
void ResetIsothermState();
