// Light-scattering correlation models. A data point's abscissa is log10 of the lag time t (s);
// its value the field autocorrelation g(1), or the intensity form g(2) - 1 when the experiment's
// bIsFieldACF is clear. A species of diffusion coefficient D (cm²/s) decays as
// E(D, x) = exp(-1e-4 · D · q² · 10^x), q² from the data set's header (solvent refractive
// index, scattering angle in degrees, wavelength in m). Window thread only: the geometry of the
// last data set stays in DLSrefindex, DLSscatangle, DLSwavelength and DLSscatvect.
#pragma once

class CExperiment;

// Shown once per run or fit command when a data set's header has a wavelength of 0 or less;
// that data set's model is then left as it is.
inline constexpr const char* kDLSBadWavelengthText =
    "light scattering data set with wavelength <= 0 - its model is not computed";

// Sets the four geometry variables from the header of data set ic: n, θ in radians, λ and
// q² = (4π n sin(θ/2) / λ)² (m⁻²), each a 32-bit float. False, with the once-per-command
// message and DLSscatvect left as it was, when λ is not above 0 (q undefined).
bool DLSScatteringVector(const CExperiment* pxp, int ic);

// E(D, x) for a diffusion coefficient D (cm²/s), the squared scattering vector q2 (m⁻²) and the
// abscissa x = log10(t / s).
double DLSDecay(double D, float q2, double x);

// The data set visited f-th (CTIMEORDER[f]; f itself without a time order).
int DLSDataSetInOrder(const CExperiment* pxp, int f);

// One non-interacting species of diffusion coefficient SimDiffcoeff with amplitude
// SimDLSamplitude: converts intensity data to g(1) first, then, for every data set in time
// order, adds a·E to the fit, or sets the species' common-grid curve or the distribution grid
// point's curve (bSimForDistribution) to it; D ≤ 0 puts a at the first point only.
void DLSCalculate(CExperiment* pxp, float SimDLSamplitude);
