// Kinds of experiments, signals, rotors and centerpieces, and the constants of the experiment
// model. The enumerations are stored as 32-bit integers with these values in every file.
#pragma once

enum EXPERIMENTTYPE : int {
  NONE = -1,
  SEDVELOCITY = 0,
  DLS = 1,
  ELECTROPHORESIS = 2,
  SEDEQUILIBRIUM = 3,
  MULTISEDEQ = 4,
  ISOTHERM = 5,
  ITC = 6,
  SURFBIND = 7,
  SPRSOLCOMP = 8,
  FLUORESCENCEBIND = 9,  // written "SPECTROSCOPY" in experiment files
  ANISOTROPY = 10,
  LEBSISOTHERMXP = 11,
};

enum DATATYPE : int {
  NODATA = -1,
  ABSORBANCE = 0,
  INTERFERENCE = 1,
  INTENSITY = 2,
  AUTOCORRELATIONFCT = 3,
  ELECTROPHORESISDATA = 4,
  FLUORESCENCEDATA = 5,
  SWISOTHERMDATA = 6,
  MWISOTHERMDATA = 7,
  PPOPISOTHERM = 8,
  GILBERTSWFASTISO = 9,
  GILBERTPOPISO = 10,
  TITRATION = 11,
  SURFTITRATION = 12,
  SURFCOMPISOTHERM = 13,
  ANISOTROPISOTHERM = 14,
  FLUORQUENCHISOTHERM = 15,
  LEBSISOTHERMDATA = 16,
  SWCOMPLEXISOTHERM = 17,
  SIGFRACTCOMPLEXISOTHERM = 18,
};

enum ROTORTYPE : int { NOROTOR = 0, FOURHOLE = 4, EIGHTHOLE = 8 };

enum CENTERPIECETYPE : int {
  NOCENTERPIECE = 0,
  SINGLESECTOR = 1,
  DOUBLESECTOR = 2,
  EXTERNALLOADING = 3,
  SHORTCOLUMN = 4,
  DOUBLESECTOROIL = 5,
  SIXCHANNEL = 6,
};

// Number of extra local parameters of an experiment.
constexpr int NEXTRACONCS = 3;
// Capacity of the spectral-change tables.
constexpr int NMAXSpectralChanges = 10;
// Start value of per-scan local concentrations.
constexpr float defaultconc = 5e-6f;
