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
// beta (parameter units) and the covariance matrices (parameter and relative units). The
// parameters listed in unresolved (1-based) get a warning naming them and no error or
// correlation.
std::string CovarianceReportText(const std::vector<std::string>& names, const float* values,
                                 int n, double sosq, const double* beta, double** covar,
                                 double** covarRelative, const std::vector<int>& unresolved = {});

// Reciprocal condition below which the curvature matrix (scaled to a unit diagonal) is taken as
// singular. Its eigenvalues are the squares of the singular values of the derivatives, which are
// forward differences of single-precision model values: over the smallest relative step (5e-5)
// they resolve a column to 2 FLT_EPSILON / 5e-5, about 5e-3. The threshold is the square of that.
constexpr double kCovarianceColumnResolution = 2 * 1.1920929e-7 / 5e-5;
constexpr double kCovarianceResolvable = kCovarianceColumnResolution * kCovarianceColumnResolution;

// The parameters (1-based, ascending) that a singular or nearly singular curvature matrix alpha
// (n x n, 1-based) leaves undetermined: those with a share of at least 0.1 in an eigenvector of
// the scaled matrix whose eigenvalue lies below kCovarianceResolvable times the largest, and
// those whose inverse covar has no positive diagonal although alpha has. When there are such
// eigenvectors, covar becomes the inverse within the other eigenvectors (the pseudo-inverse), so
// that the parameters they leave alone keep their true errors. Parameters without curvature (a
// zero diagonal) are not listed: the report already shows them without an error.
std::vector<int> UnresolvedParameters(double** alpha, double** covar, int n);
