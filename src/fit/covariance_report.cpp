// Covariance report: the curvature matrix at the current point (one coefficient pass, n + 1
// evaluations), inverted by the final step of Marquardt-Levenberg. The standard errors are those
// of the inverse itself, not multiplied by the reduced chi-square.
// The report is opened through the platform's editor call with the path as one argument; a stop
// request during the derivatives abandons the report and is cleared; the gradient entries of an
// exact fit (sum of squares 0) show 0; a singular or nearly singular curvature matrix (two
// parameters the data cannot tell apart) is named in the report, and its parameters get no standard
// error or correlation, as the inversion gives only garbage there; a derivative step that the float
// fit does not resolve is taken again, larger (mlcof), so the pass may take more than n + 1
// evaluations, and the errors depend on the point alone. The report is opened (or its messages
// shown) once the window is painted anew with the parameter texts, the progress line closed,
// so that what the evaluations drew does not stay under them.
#include "fit/covariance_report.h"
#include "numeric/printf_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "fit/fit_problem.h"
#include "fit/marquardt.h"
#include "fit/ml_workspace.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "platform/files.h"
#include "platform/message_loop.h"
#include "platform/services.h"
#include "shell/state.h"
#include "platform/app_window.h"

namespace {

// Width of the name columns of the correlation table.
constexpr size_t kColumnName = 10;

// Writes the report; false when the file cannot be written.
bool WriteReport(const std::string& path, const std::string& text) {
  platform::SafeFile file(path);
  const bool written = file && std::fprintf(file.get(), "%s ", text.c_str()) >= 0 && file.Commit();
  if (written) covarinfofile = path;
  return written;
}

// The written report opened in the editor, or the text shown where the file could not be
// written.
void ShowReport(const std::string& path, const std::string& text, bool written) {
  if (!written) {
    platform::MessageBox("could not open file " + path + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error);
    platform::MessageBox(text, "ERROR ANALYSIS");
    return;
  }
  platform::OpenInEditor(path);
}

// Eigenvalues (ascending order not kept) and eigenvectors (columns) of the symmetric matrix a
// (0-based, n x n) by cyclic Jacobi rotations.
void SymmetricEigen(std::vector<std::vector<double>> a, std::vector<double>* values,
                    std::vector<std::vector<double>>* vectors) {
  const size_t n = a.size();
  std::vector<std::vector<double>>& v = *vectors;
  v.assign(n, std::vector<double>(n, 0.0));
  for (size_t i = 0; i < n; ++i) v[i][i] = 1;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0, diag = 0;
    for (size_t i = 0; i < n; ++i) {
      diag += a[i][i] * a[i][i];
      for (size_t j = i + 1; j < n; ++j) off += a[i][j] * a[i][j];
    }
    if (off <= 1e-30 * diag || off == 0) break;
    for (size_t p = 0; p < n; ++p)
      for (size_t q = p + 1; q < n; ++q) {
        if (a[p][q] == 0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (size_t k = 0; k < n; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (size_t k = 0; k < n; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (size_t k = 0; k < n; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  values->resize(n);
  for (size_t i = 0; i < n; ++i) (*values)[i] = a[i][i];
}

}  // namespace

std::vector<int> UnresolvedParameters(double** alpha, double** covar, int n) {
  // The parameters with curvature, scaled to a unit diagonal.
  std::vector<int> index;
  for (int i = 1; i <= n; ++i)
    if (alpha[i][i] > 0 && std::isfinite(alpha[i][i])) index.push_back(i);
  const size_t m = index.size();
  std::vector<bool> unresolved(static_cast<size_t>(n) + 1, false);
  if (m > 0) {
    std::vector<std::vector<double>> scaled(m, std::vector<double>(m));
    for (size_t i = 0; i < m; ++i)
      for (size_t j = 0; j < m; ++j)
        scaled[i][j] = alpha[index[i]][index[j]] /
                       std::sqrt(alpha[index[i]][index[i]] * alpha[index[j]][index[j]]);
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;
    SymmetricEigen(scaled, &values, &vectors);
    double largest = 0;
    for (double v : values) largest = std::max(largest, v);
    bool singular = false;
    for (size_t k = 0; k < m; ++k) {
      if (values[k] >= kCovarianceResolvable * largest) continue;
      singular = true;
      for (size_t i = 0; i < m; ++i)
        if (std::fabs(vectors[i][k]) >= 0.1) unresolved[static_cast<size_t>(index[i])] = true;
    }
    if (singular) {
      for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < m; ++j) {
          double c = 0;
          for (size_t k = 0; k < m; ++k)
            if (values[k] >= kCovarianceResolvable * largest)
              c += vectors[i][k] * vectors[j][k] / values[k];
          covar[index[i]][index[j]] =
              c / std::sqrt(alpha[index[i]][index[i]] * alpha[index[j]][index[j]]);
        }
    }
    for (int i : index)
      if (!(covar[i][i] > 0) || !std::isfinite(covar[i][i])) unresolved[static_cast<size_t>(i)] = true;
  }
  std::vector<int> out;
  for (int i = 1; i <= n; ++i)
    if (unresolved[static_cast<size_t>(i)]) out.push_back(i);
  return out;
}

std::string CovarianceReportPath(const std::string& configuration, const std::string& tempFolder) {
  namespace fs = std::filesystem;
  const fs::path config(configuration);
  const std::string name = config.stem().string() + "_" + config.extension().string() +
                           "_CovarianceMatrix_Results.txt";
  if (configuration.empty()) return (fs::path(tempFolder) / name).string();
  return (config.parent_path() / name).string();
}

std::string CovarianceReportText(const std::vector<std::string>& names, const float* values,
                                 int n, double sosq, const double* beta, double** covar,
                                 double** covarRelative, const std::vector<int>& unresolved) {
  auto name = [&](int i) -> const std::string& { return names[static_cast<size_t>(i)]; };
  std::vector<bool> undetermined(static_cast<size_t>(n) + 1, false);
  for (int i : unresolved)
    if (i >= 1 && i <= n) undetermined[static_cast<size_t>(i)] = true;
  std::string text = PrintfText("chisquare = %e\nparams:\n", sosq);
  for (int i = 1; i <= n; ++i)
    text += PrintfText("%s = %1.3e; \n", name(i).c_str(), static_cast<double>(values[i]));
  text += "\ngradient/chisquare:\n";
  for (int i = 1; i <= n; ++i) {
    const double slope = sosq != 0 ? values[i] * beta[i] / sosq : 0.0;
    text += PrintfText("%s: %1.3e\n", name(i).c_str(), slope);
  }
  if (!unresolved.empty()) {
    text += "\n\nWARNING: the covariance matrix is singular or nearly so - the data cannot tell "
            "these parameters apart, and their errors and correlations are undetermined:";
    for (int i : unresolved) text += " " + name(i);
    text += "\n";
  }
  text += "\n\n parameter (error), and cross correlation matrix "
          "{cov(i,j)/sqrt(cov(i,i)*cov(j,j))}\n";
  text += std::string(54, ' ') + "\t" + std::string(5, ' ') + "\t" + std::string(2, ' ');
  for (int i = 1; i <= n; ++i) {
    if (name(i).size() > kColumnName)
      text += name(i).substr(0, kColumnName) + "\t";
    else
      text += PrintfText("   %10s  \t", name(i).c_str());
  }
  text += "\n";
  for (int i = 1; i <= n; ++i) {
    const bool noError = undetermined[static_cast<size_t>(i)] || !(covar[i][i] > 0);
    const double error = noError ? 0.0 : std::sqrt(covar[i][i]);
    text += noError ? PrintfText("%-30s: \t%1.3e\t(undetermined):\t  ", name(i).c_str(),
                                 static_cast<double>(values[i]))
                    : PrintfText("%-30s: \t%1.3e\t(%1.3e):\t  ", name(i).c_str(),
                                 static_cast<double>(values[i]), error);
    for (int j = 1; j <= n; ++j) {
      if (covarRelative[i][i] == 0 || covarRelative[j][j] == 0 || noError ||
          undetermined[static_cast<size_t>(j)])
        text += "   -   \t";
      else
        text += PrintfText("%1.6f\t", covar[i][j] / std::sqrt(covar[i][i] * covar[j][j]));
    }
    text += "\n";
  }
  return text;
}

bool MLCovarianceMatrix(platform::AppWindow* pWind, double** matrix, int* dim) {
  FitProblem& problem = ActiveFitProblem();
  platform::SetCursor(platform::CursorShape::Wait);
  problem.Notify(FitStep::kProgressOpen, pWind);
  nsimpl = 0;
  problem.Notify(FitStep::kBegin, pWind);
  problem.Notify(FitStep::kRepaint, pWind);
  JUMPOUT = false;
  bMLERROR = false;
  bGJinMLwaswarned = false;
  nOptiIt = nOptiItTot = 0;
  problem.Notify(FitStep::kShowParameters, pWind);

  const int n = problem.Count();
  auto leave = [&](bool result) {
    problem.Notify(FitStep::kProgressClose, pWind);
    problem.Notify(FitStep::kEnd, pWind);
    platform::SetCursor(platform::CursorShape::Arrow);
    return result;
  };
  if (n <= 0) return leave(true);
  if (!AllocateMLSpace(n)) return leave(false);
  MLLammHold lammHold;  // derivatives of one smooth function (held Lamm runs)

  WorkVector<float> start(n);
  problem.Gather(start.get());
  WorkVector<double> a(n);
  WorkVector<int> pia(n);
  MLScaledStart(start.get(), n, a.get(), pia.get());
  double sosq = 0;
  mlcof(pWind, a.get(), pia.get(), n, ppalpha, pbeta, &sosq);
  const bool abandoned = JUMPOUT || bMLERROR;
  if (!abandoned) {
    double lambda = 0;
    mlmin(pWind, a.get(), pia.get(), n, &sosq, &lambda);
  }

  WorkVector<float> values(n);
  for (int i = 1; i <= n; ++i) values[i] = static_cast<float>(a[i]);
  MLScaleParameters(values.get(), n);
  JUMPOUT = false;
  SimplexSimAsRun(values.get(), pWind);
  JUMPOUT = false;
  // The distributions as a run at the values gives them.
  problem.Notify(FitStep::kAfterRelease, pWind);

  const bool report = !abandoned && !matrix;
  std::string reportPath, reportText;
  bool written = false;
  if (!abandoned) {
    if (matrix) {
      if (dim && n <= *dim) {
        for (int i = 1; i <= n; ++i)
          for (int j = 1; j <= n; ++j) matrix[i][j] = ppcovarnormmat[i][j];
        *dim = n;
      }
    } else {
      std::vector<std::string> names(static_cast<size_t>(n) + 1);
      for (int i = 1; i <= n; ++i) names[static_cast<size_t>(i)] = problem.Name(i);
      reportText = CovarianceReportText(names, values.get(), n, sosq, pbeta, ppcovar,
                                        ppcovarnormmat, UnresolvedParameters(ppalpha, ppcovar, n));
      reportPath = CovarianceReportPath(problem.ConfigurationPath(), TEMPPATH);
      written = WriteReport(reportPath, reportText);
    }
  }

  CleanupMLSpace(n);
  if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
  if (!report) {
    problem.Notify(FitStep::kRepaint, pWind);
    problem.Notify(FitStep::kShowParameters, pWind);
    return leave(!abandoned);
  }
  // The report's editor, or its messages, come over the picture painted anew with the
  // parameter texts (which the repaint asked for draws, as they are shown while it waits): no
  // progress text of the evaluations and no progress line stays under them. The line is closed
  // first: it puts back the pixels it covered when it began.
  problem.Notify(FitStep::kProgressClose, pWind);
  problem.Notify(FitStep::kEnd, pWind);
  platform::SetCursor(platform::CursorShape::Arrow);
  problem.Notify(FitStep::kRepaint, pWind);
  problem.Notify(FitStep::kShowParameters, pWind);
  if (pWind) platform::PaintPendingNow(*pWind);
  ShowReport(reportPath, reportText, written);
  return true;
}
