// The radial resolution of an absorbance scanner on any profile.
#pragma once

// The convolution of CLammIdeal::CLLogConvoluteScan: the absorbances a[1..n] at radii[1..n]
// (1-based, ascending) are replaced by their Gaussian average in transmission.
void LogConvoluteScan(int n, double width, const double* radii, double* absorbances);
