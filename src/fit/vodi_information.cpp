// Information matrix of the experiment groups: with every group left out in turn, the relative
// change of each parameter's standard error from the covariance matrix at the current values;
// the errors and cross correlations with all data and with each group alone.
// The report is built in a string that grows as needed; a negative diagonal element prints "  n.d.
// \t" where an error is shown and counts as undetermined in the correlations; when the covariance
// of all groups is refused the command says so and writes no report. The covariance matrices are
// relative to the parameter values, so the cross correlations are taken with the signs of the
// values put back (else a negative parameter would flip the sign of its correlations).
#include "fit/vodi_information.h"

#include <cmath>

#include "fit/chi_square.h"
#include "fit/experiment_groups.h"
#include "fit/fit_problem.h"
#include "fit/state.h"
#include "model/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

constexpr const char* kInfoCaption = "Information Matrix";
constexpr size_t kInfoRowLabel = 15;  // parameter names in the error tables
constexpr size_t kInfoColumn = 10;    // parameter names in the correlation headers
const std::string kInfoStarLine(92, '*');

std::string InfoRowLabel(const std::string& name) {
  return PrintfText("%15s:\t", name.substr(0, kInfoRowLabel).c_str());
}

// The error column of one diagonal element: "  inf   \t" for 0.
std::string InfoSigma(double c, double factor = 1) {
  if (c == 0) return "  inf   \t";
  if (c < 0) return "  n.d.   \t";
  return PrintfText("%1.6f\t", std::sqrt(factor * c));
}

std::string InfoHeader(const VodiInformation& r, bool withAll) {
  std::string text = withAll ? PrintfText("%15s \t%s \t", "Parameter", "all xps")
                             : PrintfText("%15s \t", "Parameter");
  for (int g = 1; g <= r.G; ++g) text += ppGroupNames[static_cast<size_t>(g)] + " \t";
  return text + "\n";
}

// +1 or -1: the sign that turns a correlation of values relative to parameters i and j into one
// of the parameters themselves.
double InfoSign(const VodiInformation& r, int i, int j) {
  const auto negative = [&](int k) {
    return static_cast<size_t>(k) < r.values.size() && r.values[static_cast<size_t>(k)] < 0;
  };
  return negative(i) != negative(j) ? -1.0 : 1.0;
}

std::string InfoCorrelations(const VodiInformation& r, const VodiMatrix& c, const char* shortHead) {
  std::string text = "                       \t     \t";
  for (int p = 1; p <= r.n; ++p) {
    const std::string& name = r.names[static_cast<size_t>(p)];
    text += name.size() <= kInfoColumn ? PrintfText(shortHead, name.c_str())
                                       : name.substr(0, kInfoColumn) + " \t";
  }
  text += "\n";
  for (int i = 1; i <= r.n; ++i) {
    text += PrintfText("%-30s: \t  ", r.names[static_cast<size_t>(i)].c_str());
    for (int j = 1; j <= r.n; ++j) {
      if (c.at(i, i) <= 0 || c.at(j, j) <= 0)
        text += "   -     \t";
      else
        text += PrintfText("%1.6f\t",
                           InfoSign(r, i, j) * c.at(j, i) / std::sqrt(c.at(i, i) * c.at(j, j)));
    }
    text += "\n";
  }
  return text;
}

// Index in names[1..n] of name, or 0.
int InfoIndexOf(const std::vector<std::string>& names, int n, const std::string& name) {
  for (int p = 1; p <= n; ++p)
    if (names[static_cast<size_t>(p)] == name) return p;
  return 0;
}

}  // namespace

bool VODIInformationMatrix(platform::AppWindow* pWind, VodiInformation& r) {
  r = VodiInformation{};
  if (GetNExpActive() < 2) return false;
  r.chi0 = static_cast<float>(CalculateReducedChiSquare());
  const int count = ActiveFitProblem().Count();
  if (count <= 0) return false;
  r.n = VODICovariance(pWind, count, r.all, r.names);
  std::vector<std::string> gatheredNames;
  VODIGatherParameters(r.values, gatheredNames);
  if (r.n <= 0) {
    platform::MessageBox("could not compute the covariance matrix of all experiments",
                         kInfoCaption, platform::Buttons::Ok, platform::Icon::None, pWind);
    return false;
  }
  r.grouped = ChooseVODIGroups(pWind, kInfoCaption);
  r.G = nActiveExptsOrGroups;
  r.alone.assign(static_cast<size_t>(r.G) + 1, VodiMatrix(r.n));
  r.I.assign(static_cast<size_t>(r.G) + 1, std::vector<double>(static_cast<size_t>(r.n) + 1, 0.0));
  for (int g = 1; g <= r.G; ++g) {
    // Group g alone, placed by display name.
    SetAllVODIGroupsActive(false);
    SetVODIGroupActive(g, true);
    VodiMatrix c;
    std::vector<std::string> names;
    const int m1 = VODICovariance(pWind, r.n, c, names);
    VodiMatrix& alone = r.alone[static_cast<size_t>(g)];
    for (int i = 1; i <= m1; ++i) {
      const int pi = m1 == r.n ? i : InfoIndexOf(r.names, r.n, names[static_cast<size_t>(i)]);
      for (int j = 1; pi > 0 && j <= m1; ++j) {
        const int pj = m1 == r.n ? j : InfoIndexOf(r.names, r.n, names[static_cast<size_t>(j)]);
        if (pj > 0) alone.at(pi, pj) = c.at(i, j);
      }
    }
    // Every group but g.
    SetAllVODIGroupsActive(true);
    SetVODIGroupActive(g, false);
    const int m = VODICovariance(pWind, r.n, c, names);
    for (int q = 1; q <= m; ++q) {
      const int p = m == r.n ? q : InfoIndexOf(r.names, r.n, names[static_cast<size_t>(q)]);
      if (p == 0) continue;
      const double all = r.all.at(p, p), without = c.at(q, q);
      if (all <= 0 || without < 0) continue;
      r.I[static_cast<size_t>(g)][static_cast<size_t>(p)] = std::sqrt(without) / std::sqrt(all) - 1;
    }
    SetVODIGroupActive(g, true);
  }
  return true;
}

std::string VODIInformationReport(const VodiInformation& r) {
  std::string text;
  if (r.grouped && !strGroupHeader.empty()) text += strGroupHeader + "\n\n";
  text += "Information matrix: I[p][e] = (sigmacovar{p,fit all except e} - sigmacovar{p,fit "
          "all})/sigmacovar{p,fit all} \n";
  text += InfoHeader(r, false);
  for (int p = 1; p <= r.n; ++p) {
    text += InfoRowLabel(r.names[static_cast<size_t>(p)]);
    for (int g = 1; g <= r.G; ++g)
      text += PrintfText("%1.6f\t", r.I[static_cast<size_t>(g)][static_cast<size_t>(p)]);
    text += "\n";
  }
  text += "\n\n\n";
  text += "parameter errors from covariance matrix:\n";
  text += InfoHeader(r, true);
  for (int p = 1; p <= r.n; ++p) {
    text += InfoRowLabel(r.names[static_cast<size_t>(p)]);
    const double all = r.all.at(p, p);
    text += all < 0 ? "  n.d.   \t" : PrintfText("%1.6f\t", std::sqrt(all));
    for (int g = 1; g <= r.G; ++g) text += InfoSigma(r.alone[static_cast<size_t>(g)].at(p, p));
    text += "\n";
  }
  text += "\n\n\n" + kInfoStarLine + "\n" + kInfoStarLine + "\n" + kInfoStarLine + "\n";
  text += "parameter cross correlations from covariance matrix:\n";
  text += "\nall:\n";
  text += InfoCorrelations(r, r.all, "  %10s   \t");
  text += "\n" + kInfoStarLine + "\n";
  for (int g = 1; g <= r.G; ++g) {
    text += "\n" + ppGroupNames[static_cast<size_t>(g)] + "\n";
    text += InfoCorrelations(r, r.alone[static_cast<size_t>(g)], "   %10s   \t");
    text += "\n" + kInfoStarLine + "\n";
  }
  for (int k = 0; k < 3; ++k) text += "\n" + kInfoStarLine + "\n";
  text += "\n\n\n";
  text += "for comparison of weights:  scaled parameter errors from covariance matrix:\n";
  text += InfoHeader(r, true);
  const double chi0 = r.chi0;
  for (int p = 1; p <= r.n; ++p) {
    text += InfoRowLabel(r.names[static_cast<size_t>(p)]);
    const double all = chi0 * r.all.at(p, p);
    text += all < 0 ? "  n.d.   \t" : PrintfText("%1.6f\t", std::sqrt(all));
    for (int g = 1; g <= r.G; ++g)
      text += InfoSigma(r.alone[static_cast<size_t>(g)].at(p, p), chi0);
    text += "\n";
  }
  return text;
}

void VODIInformationMatrixCommand(platform::AppWindow* pWind) {
  VodiInformation r;
  if (!VODIInformationMatrix(pWind, r)) return;
  InformationMatrixFile = VODIReportPath(ActiveFitProblem().ConfigurationPath(),
                                         "InformationMatrix_Results");
  WriteVODIReport(pWind, InformationMatrixFile, VODIInformationReport(r));
}
