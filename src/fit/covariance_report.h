// The covariance matrix of the floating parameters at their current values, from the
// Marquardt-Levenberg curvature matrix, as a readable report or as a matrix for a caller.
#pragma once
#include <string>
#include <vector>

namespace platform {
class AppWindow;
}

// With a null matrix: writes the report beside the configuration and opens it in the editor.
// With a matrix of capacity *dim: when the n floating parameters fit, copies the covariance
// relative to the current values (n x n, 1-based) and sets *dim = n; otherwise copies nothing.
// The model ends at the values it started with. True after a computation and when nothing
// floats; false without work space or when a stop request abandoned the computation.
bool MLCovarianceMatrix(platform::AppWindow* pWind, double** matrix, int* dim);

// Path of the report for a configuration: beside it, "<name>_<.ext>_CovarianceMatrix_Results.txt";
// in tempFolder when there is no configuration.
std::string CovarianceReportPath(const std::string& configuration, const std::string& tempFolder);

// The report text for parameters 1..n: names, values (real units), the weighted sum of squares,
// beta (parameter units) and the covariance matrices (parameter and relative units).
std::string CovarianceReportText(const std::vector<std::string>& names, const float* values,
                                 int n, double sosq, const double* beta, double** covar,
                                 double** covarRelative);
