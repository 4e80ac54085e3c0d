// Raw heats of a titration made from its normalised heats.
#pragma once

class CExperiment;

// Raw heats (µcal) of data set 1 and of its confidence limits, made again from the normalised
// heats (cal per mol of injectant) with the reference syringe concentration and the injection
// volumes, in double precision; a missing row of a raw table that exists is made. The entry of
// the syringe concentration and the reader of experiment files both use it, so that a reloaded
// titration has the heats the entry made.
void RebuildTitrationRawHeats(CExperiment& x);
