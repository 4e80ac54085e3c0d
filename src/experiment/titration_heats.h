// Raw heats of a titration made from its normalised heats, and its molar ratios.
#pragma once

class CExperiment;

// Raw heats (µcal) of data set 1 and of its confidence limits, made again from the normalised
// heats (cal per mol of injectant) with the reference syringe concentration and the injection
// volumes, in double precision; a missing row of a raw table that exists is made. The entry of
// the syringe concentration and the reader of experiment files both use it, so that a reloaded
// titration has the heats the entry made.
void RebuildTitrationRawHeats(CExperiment& x);

// The molar ratio of every injection of data set 1 (the experiment's abscissa, which the
// baseline slope multiplies) from the concentrations after it as the volumes and the current
// cell and syringe correction factors make them; nothing without injections.
void SetTitrationMolarRatios(CExperiment& x);

// The molar ratios as SetTitrationMolarRatios makes them, with the isotherm range, the fitting
// window's limits and the bottom taken again as the recalculated axis of the experiment dialog
// takes them (the limits a tenth of the first step beyond the points at the limit indices), so
// that the window saved with the experiment selects the same injections against the axis its
// reader recalculates. The data plot and its zoom history are left as they are.
void FollowTitrationCorrections(CExperiment& x);
