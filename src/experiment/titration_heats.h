// Raw heats of a titration made from its normalised heats.
#pragma once

class CExperiment;

// Raw heats (µcal) of data set 1 and of its confidence limits, made again from the normalised
// heats (cal per mol of injectant) with the reference syringe concentration and the injection
// volumes.
void RebuildTitrationRawHeats(CExperiment& x);
