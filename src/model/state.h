// Program-wide state of the models, global parameters and configuration files.
#pragma once

// ---- STAND-INS used by the Lamm solver (replaced when this subsystem is built) ----

// Special cell geometries that only the global-state solvers handle; cleared when the model
// selection is reset, set by the model commands. The Lamm solver object refuses to run while
// any is set. bExpIniDist: a switch of the same kind that nothing sets.
extern bool bExpIniDist;
extern bool bTestGeometry;
extern bool bLammLinear;
extern bool bExternalLoad;
extern bool bConstantForceLamm;

// Restores the built-in values of the block above.
void ResetModelState();
