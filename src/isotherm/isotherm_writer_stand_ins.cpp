// STAND-INS of the isotherm-file writers of spectroscopy and anisotropy fits (the isotherm
// subsystem replaces them): each says so and writes nothing.
#include "experiment/experiment.h"
#include "platform/services.h"

bool CExperiment::SaveSpectroscopyIsotherm(const char*, float) {
  platform::MessageBox("not available yet", "ATTENTION");
  return false;
}

bool CExperiment::SaveAnisotropyIsotherm(const char*, float) {
  platform::MessageBox("not available yet", "ATTENTION");
  return false;
}
