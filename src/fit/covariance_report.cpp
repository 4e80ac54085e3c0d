// Covariance report: the curvature matrix at the current point (one coefficient pass, n + 1
// evaluations), inverted by the final step of Marquardt-Levenberg. The standard errors are those
// of the inverse itself, not multiplied by the reduced chi-square.
// Departures: the report is opened through the platform's editor call with the path as one
// argument; a stop request during the derivatives abandons the report and is cleared; the
// gradient entries of an exact fit (sum of squares 0) show 0; a non-positive diagonal prints an
// error of 0.
#include "fit/covariance_report.h"
#include "numeric/printf_text.h"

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
#include "platform/services.h"
#include "shell/state.h"
#include "platform/app_window.h"

namespace {

// Width of the name columns of the correlation table.
constexpr size_t kColumnName = 10;

void WriteReport(const std::string& path, const std::string& text) {
  platform::SafeFile file(path);
  const bool written = file && std::fprintf(file.get(), "%s ", text.c_str()) >= 0 && file.Commit();
  if (!written) {
    platform::MessageBox("could not open file " + path + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error);
    platform::MessageBox(text, "ERROR ANALYSIS");
    return;
  }
  covarinfofile = path;
  platform::OpenInEditor(path);
}

}  // namespace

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
                                 double** covarRelative) {
  auto name = [&](int i) -> const std::string& { return names[static_cast<size_t>(i)]; };
  std::string text = PrintfText("chisquare = %e\nparams:\n", sosq);
  for (int i = 1; i <= n; ++i)
    text += PrintfText("%s = %1.3e; \n", name(i).c_str(), static_cast<double>(values[i]));
  text += "\ngradient/chisquare:\n";
  for (int i = 1; i <= n; ++i) {
    const double slope = sosq != 0 ? values[i] * beta[i] / sosq : 0.0;
    text += PrintfText("%s: %1.3e\n", name(i).c_str(), slope);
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
    const double error = covar[i][i] > 0 ? std::sqrt(covar[i][i]) : 0.0;
    text += PrintfText("%-30s: \t%1.3e\t(%1.3e):\t  ", name(i).c_str(),
                    static_cast<double>(values[i]), error);
    for (int j = 1; j <= n; ++j) {
      if (covarRelative[i][i] == 0 || covarRelative[j][j] == 0)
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
  SimplexSim(values.get(), pWind);
  JUMPOUT = false;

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
      const std::string text =
          CovarianceReportText(names, values.get(), n, sosq, pbeta, ppcovar, ppcovarnormmat);
      WriteReport(CovarianceReportPath(problem.ConfigurationPath(), TEMPPATH), text);
    }
  }

  CleanupMLSpace(n);
  if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
  problem.Notify(FitStep::kRepaint, pWind);
  problem.Notify(FitStep::kShowParameters, pWind);
  return leave(!abandoned);
}
