// Templates of simulated titrations: the template experiment's settings, the grids of cell
// concentrations and ratios, the three syringe rules and the per-configuration preparation of a
// template in a titration series.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CExperiment;

// Syringe rules of a series.
enum class SyringeRule { Ratio = 0, Kd = 1, Tellinghuisen = 2 };

// Settings of one series (the series road owns them).
struct ITCSeriesSettings {
  float NoiseConstant = 100;          // constant noise contribution (normalised heat units)
  float NoiseCellConcPropFact = 0;    // noise per µM of cell concentration
  float RefKd = 1;                    // reference dissociation constant (µM)
  std::vector<float> pcellconcs;      // cell-concentration grid (µM), 1-based
  SyringeRule rule = SyringeRule::Ratio;
  std::vector<float> psyrcellratios;  // ratio list, 1-based
  float TellingminRm = 1.3f;          // smallest Tellinghuisen ratio
  int nreps = 1;                      // replicates per condition
  bool bAllXpsSameParams = false;     // later templates copy the first
};

// Results of the preparation of one template (for tests and the caller).
struct SyringeDesign {
  float dilutionsyrcellfactor = 0;  // (S + V0) / S
  float dilutioncellfactor = 0;     // (S + V0) / V0
  float syringe = 0;                // µM
  float finalTitrant = 0;           // Kd rule: T; Tellinghuisen rule: targetEndInjectant (µM)
  float Rm = 0;                     // Tellinghuisen rule
};

// A new template experiment with the built-in settings; syringe is ITCsyringconc (and its
// reference value).
std::unique_ptr<CExperiment> MakeTitrationTemplate(float syringe);
// Sets the template's file name (a name without folder or extension).
void SetTemplateFileName(CExperiment& t, const std::string& name);

// n values from cmin to cmax spaced geometrically, 1-based (n below 2 gives 2).
std::vector<float> GeometricGrid(float cmin, float cmax, int n);

// The syringe concentration of a template with cell concentration M0 (µM) and ratio under rule,
// for cell volume V0 and total injected volume S (µL). ratioCellConc is the cell concentration
// the ratio rule multiplies.
SyringeDesign DesignSyringe(SyringeRule rule, const ITCSeriesSettings& s, float M0, float ratio,
                            float ratioCellConc, float V0, float S);

// Prepares template t for a configuration: cell concentration M0, ratio j, replicate r, template
// number i, total injected volume S (µL); the noise from the series' noise model.
SyringeDesign PrepareSeriesTemplate(CExperiment& t, const ITCSeriesSettings& s, float M0,
                                    float ratioCellConc, int j, int r, int i, float S);
