// Template experiments: records that carry the settings of a loaded experiment (or of a prepared
// template) and synthetic grids instead of measured data, for the explorers and generators.
#pragma once

class CExperiment;

// Copies the titration settings and a few common items (flags, directions, ratios and
// concentrations, corrections, options, incompetent fractions, baseline, conditions, weighting,
// linkage) from one experiment to another; nothing when either is null.
void CopyXpITCParameters(CExperiment* from, CExperiment* to);

// Copies every setting that defines how an experiment is evaluated, without data and plots:
// the titration settings, the isotherm display and composition, buffer, cell, limits, local fit
// flags, species visualisation flags, spectral changes (where the data type has them), the
// reaction-table sizes and the weighting. Scan headers: when `from` has none, `to` loses its
// own; when `to` has none, it gets copies of the headers' conditions. Arrays of `to` that are
// replaced are released. Both must be valid.
void CopyXpParametersButNoDataNoPlots(CExperiment* from, CExperiment* to);
