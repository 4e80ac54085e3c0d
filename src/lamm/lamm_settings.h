// Fields of the Lamm solver: the numerical controls of the Lamm options (CLSetLammDiscParams):
// grid size and back diffusion, method choice, time steps, cut-offs, test runs. Copied whole
// from a template (CopyCLammIdealParams).
#pragma once

struct LammSettings {
  bool CLbAutoDynamicGridSize = true;              // size the grid from s, D and the cell
  bool CLbOptimizeClaverieGrid = true;             // non-equidistant Claverie grid allowed
  bool CLbSettingsMayShutOffBackDiffusion = true;  // back diffusion may be left out
  double CLSettingsBackDiffusionLimit = 0.0001;    // limit below which it may be left out
  bool CLbForceShutOffBackDiffusion = false;       // always leave back diffusion out
  float CLfGridSizePPS = 5;                        // grid points per diffusion spread
  int CLnGridSizeLowerLimit = 100;                 // smallest automatic grid size
  int CLnGridSizeUpperLimit = 2000;                // largest automatic grid size
  bool CLbWithLowLimCutOffIfPossible = true;       // allow the meniscus-side cut-off

  bool CLbRampOmega = true;          // the run starts with a ramp
  bool CLbFixedDt = false;           // fixed time step (CLoptifixdt)
  double CLEquilibriumCond = 1e-06;  // relative change below which equilibrium is assumed
  double CLRELCUTOFFLIM = 1e-06;     // relative concentration of the active-range cut-offs
  float CLdepletionratio = 1e-4f;    // ratio of the depletion test

  int CLTESTRUN = 0;                       // test-run level: mass checks and live curve when not 0
  double CLGridSedCoeff = 1;               // s of the moving-hat grid, S
  bool CLbAutoGridSed = true;              // CLGridSedCoeff taken from the species
  bool CLbRunToEquilibrium = false;        // run until equilibrium
  bool CLbAutoSimMethod = true;            // choose the method automatically
  double CLMaxRelativeIncrease = 1;        // relative-change controls of the step size
  double CLMinRelativeIncrease = 0.1;      //   lower bound
  double CLDesiredRelativeIncrease = 0.3;  //   aim
  double CLUserRelativeIncrease = 1;       //   the user's
  int CLnDefaultGridSize = 1000;           // grid size without automatic sizing
  int CLoldgridsize = 0;                   // grid size of the previous run
  bool CLbMovingGrid = false;              // moving-hat method
  bool CLbClaverieCN = true;               // Claverie Crank-Nicolson method
  double CLTimestepAdjustFactor = 2;       // step-size adjustment factor
  double CLSCHANGEMETHOD = 5;              // s threshold of the method choice, S
  double CLSCHANGEMETHODOPT = 60;          // the same with the optimised Claverie grid, S
  double CLAdjustMixLinFactor = 1;         // step-size adjustment factor

  bool operator==(const LammSettings&) const = default;
};
