// Fields of the Lamm solver: the numerical controls of the Lamm options (CLSetLammDiscParams):
// grid size and back diffusion, method choice, time steps, cut-offs, test runs. Copied whole
// from a template (CopyCLammIdealParams).
#pragma once

struct LammSettings {
  bool CLbAutoDynamicGridSize = true;
  bool CLbOptimizeClaverieGrid = true;
  bool CLbSettingsMayShutOffBackDiffusion = true;
  double CLSettingsBackDiffusionLimit = 0.0001;
  bool CLbForceShutOffBackDiffusion = false;
  float CLfGridSizePPS = 5;  // grid points per diffusion spread
  int CLnGridSizeLowerLimit = 100;
  int CLnGridSizeUpperLimit = 2000;
  bool CLbWithLowLimCutOffIfPossible = true;

  bool CLbRampOmega = true;  // the run starts with a ramp
  bool CLbFixedDt = false;
  double CLEquilibriumCond = 1e-06;
  double CLRELCUTOFFLIM = 1e-06;
  float CLdepletionratio = 1e-4f;

  int CLTESTRUN = 0;          // test-run level: mass checks and live curve when not 0
  double CLGridSedCoeff = 1;  // s of the moving-hat grid, S
  bool CLbAutoGridSed = true;
  bool CLbRunToEquilibrium = false;
  bool CLbAutoSimMethod = true;
  double CLMaxRelativeIncrease = 1;
  double CLMinRelativeIncrease = 0.1;
  double CLDesiredRelativeIncrease = 0.3;
  double CLUserRelativeIncrease = 1;
  int CLnDefaultGridSize = 1000;
  int CLoldgridsize = 0;  // N at the last allocation
  bool CLbMovingGrid = false;
  bool CLbClaverieCN = true;
  double CLTimestepAdjustFactor = 2;
  double CLSCHANGEMETHOD = 5;      // S, threshold of the method choice
  double CLSCHANGEMETHODOPT = 60;  // S, the same with the optimised Claverie grid
  double CLAdjustMixLinFactor = 1;

  bool operator==(const LammSettings&) const = default;
};
