// Header of one light-scattering correlation curve, as the correlation-file reader fills it.
#pragma once

#include "experiment/text_sizes.h"

struct DLSPARAMETER {
  char commentline[experiment_storage::kHeaderCommentChars];
  float Temperature;             // °C
  double ElapsedSeconds;         // recording time, s
  float CountRate;
  float SolventRefractiveIndex;
  float SolventViscosity;
  float ScatteringAngle;         // degrees
  float Wavelength;              // m
  int nPoints;
  bool IsFieldACF;               // the curve holds g(1), not g(2) - 1
};
