// Consistency matrix of the experiment groups by subset refits: each group's chi-square when the
// others predict it, its effect on the fit of the others (with an F-test), and the pairwise
// matrix of one group predicted by another against their joint fit. A completion fit holds the
// parameters of a subset fit and fits only those the added groups bring.
// The floating flags are remembered at the start and restored, all groups active, before every
// write-back of the reference vector (the pre-fit checks of a subset fit may switch flags off);
// when the count still differs the command stops with a message. Values with a zero denominator
// print "n.d.". The report grows as needed.
#include "fit/vodi_consistency.h"

#include <algorithm>
#include <array>

#include "fit/constrained_optimizers.h"
#include "fit/constrained_parameters.h"
#include "fit/experiment_groups.h"
#include "fit/fit_problem.h"
#include "fit/float_store.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/vodi_common.h"
#include "model/state.h"
#include "numeric/fstatistics.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

constexpr const char* kConsCaption = "Information Matrix";
constexpr const char* kConsOptimiserCaption = "Error Surface Projection";
constexpr int kConsTextX = 250;  // progress text position (pixels)
constexpr int kConsTextY = 40;
constexpr const char* kConsNotDetermined = "  n.d.     \t";

using ConsFloatFlags = std::array<int, kFloatStoreSize + 1>;

// The floating flags as the float store records them; the store itself is left as it was.
ConsFloatFlags ConsRememberFlags() {
  // The flags are picked out of FLOATSTORE right after RememberWhatToFloat has run, so the store's
  // own contents are parked in before and copied back at the end. Each copy spans kFloatStoreSize
  // + 1 elements, the exact length of ConsFloatFlags; a change of the store's size must reach
  // both.
  ConsFloatFlags before{}, flags{};
  std::copy(FLOATSTORE, FLOATSTORE + kFloatStoreSize + 1, before.begin());
  RememberWhatToFloat();
  std::copy(FLOATSTORE, FLOATSTORE + kFloatStoreSize + 1, flags.begin());
  std::copy(before.begin(), before.end(), FLOATSTORE);
  return flags;
}

// The reverse exchange: the remembered flags are lent to FLOATSTORE for the RestoreWhatToFloat
// call, then the earlier contents return. flags is not altered, so writeBack can apply the same
// set before each refit.
void ConsRestoreFlags(const ConsFloatFlags& flags) {
  ConsFloatFlags before{};
  std::copy(FLOATSTORE, FLOATSTORE + kFloatStoreSize + 1, before.begin());
  std::copy(flags.begin(), flags.end(), FLOATSTORE);
  RestoreWhatToFloat();
  std::copy(before.begin(), before.end(), FLOATSTORE);
}

// Both vectors are used from 1 to n, with slot 0 as filler. Searches therefore start at
// names.begin() + 1, and the distance of a hit from begin() is directly the parameter number. v[k]
// and names[k] describe the same parameter.
struct ConsVector {
  int n = 0;
  std::vector<float> v;
  std::vector<std::string> names;
};

// The result covers what is adjustable at the moment of the call, so it depends on the groups
// switched on before it. Vectors gathered under different groups can differ in length and order
// and are matched by name, not by position.
ConsVector ConsGather() {
  ConsVector c;
  c.n = VODIGatherParameters(c.v, c.names);
  return c;
}

// SimplexSim takes a non-const pointer, so it gets a copy and the caller's vector, such as the
// reference, stays usable for later write-backs.
void ConsEvaluate(const ConsVector& c, platform::AppWindow* pWind) {
  std::vector<float> v = c.v;
  SimplexSim(v.data(), pWind);
}

// The callers run this after switching groups and before they read the parameter count or gather a
// vector, so that both refer to the new set of active groups.
void ConsCensus() { CheckActiveXpTypes(); }

// Completes a fit after groups were added: V is held by display name, the parameters the added
// groups bring start from the store's value of the same name (else their current value).
void ConsCompleteFit(platform::AppWindow* pWind, const ConsVector& V, const ConsVector& store) {
  ConsVector start = ConsGather();
  // An equal count means the added groups brought no parameters of their own. Nothing is left to
  // fit, and one evaluation at V brings the model up to date for the chi-squares read next.
  if (start.n == V.n) {
    ConsEvaluate(V, pWind);
    return;
  }
  // Only the starting values are replaced here; names and order stay those of the current gather.
  // Parameters also present in V get a store value too, but V's value takes its place through the
  // held list.
  for (int k = 1; k <= start.n; ++k) {
    const auto at = std::find(store.names.begin() + 1, store.names.end(), start.names[static_cast<size_t>(k)]);
    if (at != store.names.end()) start.v[static_cast<size_t>(k)] = store.v[static_cast<size_t>(at - store.names.begin())];
  }
  CleanupConstrainedParameters();
  ConstrainedStores& s = TheConstrainedStores;
  s.nStartingParameters = s.nStartingParameters_pluslinear = start.n;
  s.pStartingParameterStore = start.v;
  s.ppStartingParameterNames = start.names;
  // Example: with start.n = 5 and three parameters of V found at positions 1, 2 and 4, held has
  // three entries, the position store becomes {0, 1, 2, 4}, and parameters 3 and 5 are left to
  // fit. A name of V that is missing from start is dropped.
  std::vector<std::pair<int, float>> held;  // position in start, value
  for (int k = 1; k <= V.n; ++k) {
    const auto at = std::find(start.names.begin() + 1, start.names.end(), V.names[static_cast<size_t>(k)]);
    if (at != start.names.end())
      held.emplace_back(static_cast<int>(at - start.names.begin()), V.v[static_cast<size_t>(k)]);
  }
  // The order by position is required: the binary_search below gives wrong answers on an unsorted
  // position store, and a held parameter could then end up among the fitted ones as well.
  std::sort(held.begin(), held.end());
  s.nConstrainedParameters = static_cast<int>(held.size());
  // Each store begins with one filler element, so that the pushed entries count from 1 like the
  // other parameter arrays. The search for held positions skips this element.
  s.pConstrainedParameterStore.assign(1, 0.0f);
  s.ppConstrainedParameterNames.assign(1, std::string());
  s.piConstrainedParameterPosition.assign(1, 0);
  for (const auto& [position, value] : held) {
    s.pConstrainedParameterStore.push_back(value);
    s.ppConstrainedParameterNames.push_back(start.names[static_cast<size_t>(position)]);
    s.piConstrainedParameterPosition.push_back(position);
  }
  s.pAfterConstrainParameterStore.assign(1, 0.0f);
  s.ppAfterConstrainParameterNames.assign(1, std::string());
  for (int k = 1; k <= start.n; ++k) {
    if (std::binary_search(s.piConstrainedParameterPosition.begin() + 1,
                           s.piConstrainedParameterPosition.end(), k))
      continue;
    s.pAfterConstrainParameterStore.push_back(start.v[static_cast<size_t>(k)]);
    s.ppAfterConstrainParameterNames.push_back(start.names[static_cast<size_t>(k)]);
  }
  // The filler in slot 0 is subtracted, leaving the number of parameters that are really fitted.
  s.nAfterConstrainParameters = static_cast<int>(s.pAfterConstrainParameterStore.size()) - 1;
  std::vector<float> all(start.v);
  ConstrainOptiPars(start.n, all.data(), s.nAfterConstrainParameters,
                    s.pAfterConstrainParameterStore.data(), s.nConstrainedParameters,
                    s.pConstrainedParameterStore.data(), s.piConstrainedParameterPosition.data());
  SimplMLOptimizeConstrained(pWind, start.n, all.data(), s.nAfterConstrainParameters,
                             s.pAfterConstrainParameterStore.data(), s.nConstrainedParameters,
                             s.pConstrainedParameterStore.data(),
                             s.piConstrainedParameterPosition.data());
  // The same call as before the fit, now with the store the optimiser has worked on, so the
  // evaluation below runs on the full vector belonging to the finished fit rather than on its
  // start.
  ConstrainOptiPars(start.n, all.data(), s.nAfterConstrainParameters,
                    s.pAfterConstrainParameterStore.data(), s.nConstrainedParameters,
                    s.pConstrainedParameterStore.data(), s.piConstrainedParameterPosition.data());
  SimplexSim(all.data(), pWind);
}

std::string ConsName(int g) { return ppGroupNames[static_cast<size_t>(g)]; }

std::string ConsHeaderRow(int G) {
  std::string text;
  for (int g = 1; g <= G; ++g) text += ConsName(g) + " \t";
  return text + "\n";
}

// A matrix block: corner, header, one row per f with cell(f, e).
template <class Cell>
std::string ConsMatrix(int G, const char* corner, Cell cell) {
  // Nothing is inserted between columns, so cell has to return its text with a trailing tab, as
  // ConsCell and kConsNotDetermined do. The first argument of cell is the row and the second the
  // column.
  std::string text = corner + ConsHeaderRow(G);
  for (int f = 1; f <= G; ++f) {
    text += ConsName(f) + "         \t";
    for (int e = 1; e <= G; ++e) text += cell(f, e);
    text += " \n";
  }
  return text;
}

std::string ConsCell(float value) { return PrintfText("%1.6e\t", static_cast<double>(value)); }

// 1 - the F-probability of a ratio above 1, else 0.
float ConsPValue(float ratio, int points, int parameters) {
  // A ratio of 1 or less means that the chi-square did not rise, so there is no increase to test
  // and the F-distribution is not consulted. A ratio of 0.98, for instance, yields 0.
  if (ratio <= 1) return 0;
  return static_cast<float>(1.0 - FProbabilityAltFlexPointsParams(ratio, points, parameters));
}

}  // namespace

bool VODIConsistencyMatrix(platform::AppWindow* pWind, VodiConsistency& r) {
  // Clears the results of an earlier run. An abandoned run can leave some members filled, so a
  // caller has to go by the return value and not by the contents of r.
  r = VodiConsistency{};
  bAUTOCONSTRAINEDFITWITHSIMPLEX =
      platform::MessageBox("add Simplex before Marquardt-Levenberg at each step?",
                           kConsOptimiserCaption, platform::Buttons::YesNo, platform::Icon::None,
                           pWind, 2) == platform::Answer::Yes;
  // The second question makes sense only with Simplex switched on; after a No to the first one the
  // alternating flag is left as it was.
  if (bAUTOCONSTRAINEDFITWITHSIMPLEX)
    bAUTOCONSTRAINEDFITALTERNATE =
        platform::MessageBox("alternate Simplex and Marquardt-Levenberg until converged?",
                             kConsOptimiserCaption, platform::Buttons::YesNo,
                             platform::Icon::None, pWind) == platform::Answer::Yes;
  if (GetNExpActive() < 2 || ActiveFitProblem().Count() <= 0) return false;

  FitProblem& problem = ActiveFitProblem();
  const ConsFloatFlags flags = ConsRememberFlags();
  // Gathered before any group is switched or fitted. This vector is the common starting point of
  // all refits and the state put back at the end, and its length is what writeBack compares
  // against.
  const ConsVector reference = ConsGather();
  // The chi-squares A and R are read further down without a fit in between, so the model has to be
  // evaluated at the reference values first.
  ConsEvaluate(reference, pWind);
  ChooseVODIGroups(pWind, kConsCaption);
  const int G = r.G = nActiveExptsOrGroups;
  const std::vector<bool> everyGroup(static_cast<size_t>(G) + 1, true);
  const auto sized = [G](auto& v) { v.assign(static_cast<size_t>(G) + 1, {}); };
  // The results are indexed by group number from 1, hence G + 1 elements each. B and C get the
  // same extra row and column.
  sized(r.A), sized(r.R), sized(r.X), sized(r.Y), sized(r.NY), sized(r.PY), sized(r.P1),
      sized(r.N1);
  r.B.assign(static_cast<size_t>(G) + 1, std::vector<float>(static_cast<size_t>(G) + 1, 0.0f));
  r.C = r.B;

  // The reference vector written back with every group active; false when the parameters no
  // longer line up with it.
  auto writeBack = [&]() {
    // The order matters: groups first, then the census, then the floating flags, and only then the
    // count, because both the active groups and the flags decide which parameters are adjustable.
    // Scattering goes by position, so with another count the values could land in the wrong
    // parameters.
    ActivateExactlyVODIGroups(everyGroup);
    ConsCensus();
    ConsRestoreFlags(flags);
    if (problem.Count() != reference.n) return false;
    std::vector<float> v = reference.v;
    problem.Scatter(v.data());
    return true;
  };
  // Reactivates all groups but writes no parameter values, since the reference vector no longer
  // fits the current list. It returns false so that callers can leave with return abandon().
  auto abandon = [&]() {
    CleanupConstrainedParameters();
    ActivateExactlyVODIGroups(everyGroup);
    ConsCensus();
    platform::MessageBox(
        "the adjustable parameters changed during the analysis and cannot be restored - "
        "consistency matrix abandoned",
        kConsCaption, platform::Buttons::Ok, platform::Icon::Warning, pWind);
    return false;
  };

  for (int e = 1; e <= G; ++e) {
    int points = 0;
    r.A[static_cast<size_t>(e)] = static_cast<float>(LocalGroupReducedChiSquare(e, nullptr));
    const std::vector<int> others = VODIAllGroupsExcept(e);
    r.R[static_cast<size_t>(e)] =
        static_cast<float>(LocalGroupsReducedChiSquare(others.data(), G - 1, &points));
  }

  // Every group left out in turn.
  for (int e = 1; e <= G; ++e) {
    const size_t ue = static_cast<size_t>(e);
    // Each round starts again from the reference, so the result for a group does not depend on
    // which groups were left out before it.
    if (!writeBack()) return abandon();
    SetVODIGroupActive(e, false);
    ConsCensus();
    // Read while e is switched off, so it counts the parameters of the fit without e. Together
    // with NY it feeds the F-test of the report.
    r.PY[ue] = problem.Count();
    VODIProgressText(pWind, kConsTextX, kConsTextY,
                     PrintfText("J[%d]: optimizing all except %s", e, ConsName(e).c_str()));
    SimplMLOptimize(pWind);
    // Gathered before e is switched on again, so W holds just what the other groups determined.
    // The completion then keeps these values fixed and adjusts only what e adds, which makes X a
    // measure of how well the others predict e.
    const ConsVector W = ConsGather();
    SetVODIGroupActive(e, true);
    ConsCensus();
    ConsCompleteFit(pWind, W, reference);
    r.X[ue] = static_cast<float>(LocalGroupReducedChiSquare(e, nullptr));
    const std::vector<int> others = VODIAllGroupsExcept(e);
    int points = 0;
    r.Y[ue] = static_cast<float>(LocalGroupsReducedChiSquare(others.data(), G - 1, &points));
    r.NY[ue] = points;
  }
  if (!writeBack()) return abandon();
  CleanupConstrainedParameters();

  // Every group alone, then completed by each other group and fitted jointly with it.
  for (int f = 1; f <= G; ++f) {
    const size_t uf = static_cast<size_t>(f);
    if (!writeBack()) return abandon();
    std::vector<bool> only(static_cast<size_t>(G) + 1, false);
    only[uf] = true;
    ActivateExactlyVODIGroups(only);
    ConsCensus();
    r.P1[uf] = problem.Count();
    VODIProgressText(pWind, kConsTextX, kConsTextY,
                     PrintfText("J[%d][%d]: optimizing only %s     ", f, f, ConsName(f).c_str()));
    SimplMLOptimize(pWind);
    const ConsVector W = ConsGather();
    for (int e = 1; e <= G; ++e) {
      const size_t ue = static_cast<size_t>(e);
      std::vector<float> w = W.v;
      // The joint fit with the previous e has moved the parameters of f, so the values of f fitted
      // alone are put back before the next partner joins. At this point f is the only active
      // group.
      if (problem.Count() == W.n) problem.Scatter(w.data());
      SetVODIGroupActive(e, true);
      ConsCensus();
      // The store passed is the current vector itself, so parameters brought in by e start from
      // their present values. For e equal to f nothing is added and the call ends with a plain
      // evaluation.
      ConsCompleteFit(pWind, W, ConsGather());
      int points = 0;
      r.B[uf][ue] = static_cast<float>(LocalGroupReducedChiSquare(e, &points));
      r.N1[ue] = points;
      // A group paired with itself has no joint fit to do. Setting C equal to B makes the diagonal
      // of J exactly 0 when the value is not 0.
      if (e == f) {
        r.C[uf][ue] = r.B[uf][ue];
      } else {
        VODIProgressText(pWind, kConsTextX, kConsTextY,
                         PrintfText("J[%d][%d]: optimizing jointly %s and %s    ", f, e,
                                    ConsName(f).c_str(), ConsName(e).c_str()));
        // Starts from the completed fit, with the parameters of f free again, so the drop from B
        // to C shows how far f had to give way to describe e.
        SimplMLOptimize(pWind);
        r.C[uf][ue] = static_cast<float>(LocalGroupReducedChiSquare(e, nullptr));
      }
      // e goes off before f goes on. When e equals f, the reverse order would leave no group
      // active for the partners that follow.
      SetVODIGroupActive(e, false);
      SetVODIGroupActive(f, true);
      ConsCensus();
    }
    CleanupConstrainedParameters();
    DeactivateAllExperiments();
  }

  if (!writeBack()) return abandon();
  ConsEvaluate(reference, pWind);
  return true;
}

std::string VODIConsistencyReport(const VodiConsistency& r) {
  const int G = r.G;
  auto at = [](const std::vector<float>& v, int g) { return v[static_cast<size_t>(g)]; };
  auto B = [&](int f, int e) { return r.B[static_cast<size_t>(f)][static_cast<size_t>(e)]; };
  auto C = [&](int f, int e) { return r.C[static_cast<size_t>(f)][static_cast<size_t>(e)]; };
  // The arguments are swapped on purpose: J is written as [e][f], while B and C are stored with
  // the fitted group f first. With B = 1.5 and C = 1.2 the result is 0.25. The division is
  // unguarded, so callers test C for 0 beforehand.
  auto J = [&](int e, int f) { return (B(f, e) - C(f, e)) / C(f, e); };
  const std::string nd = "n.d.";
  std::string text =
      "(Un)Predictability of single set by the rest: J*[e](global) = (chisq{e,fit all except e} "
      "- chisq{e,fit all})/chisq{e,fit all}\n(high value means e is less predictable by "
      "others)\n";
  for (int e = 1; e <= G; ++e) {
    const float A = at(r.A, e), X = at(r.X, e);
    text += ConsName(e) + "         \t";
    text += (A != 0 ? PrintfText("%f", static_cast<double>((X - A) / A)) : nd) +
            PrintfText("    (chisq{e,fit all except e} = %f;\t chisq{e,fit all} = %f)\n",
                       static_cast<double>(X), static_cast<double>(A));
  }
  text += "\n===========>>>\nincluding single set e causes increase in chisquare of all others:\n"
          "  C*[e](global) = (chisq{all except e,fit all including e} - chisq{all except e,fit "
          "all except e})/chisq{all except e,fit all except e}\n";
  // R stems from the reference state and Y from the fit without e. With Y = 1.00 and R = 1.05 the
  // line shows 5.000000e-02, a five percent rise for the others when e is included.
  for (int e = 1; e <= G; ++e) {
    const float Y = at(r.Y, e), R = at(r.R, e);
    text += ConsName(e) + " \t";
    text += (Y != 0 ? PrintfText("%e", static_cast<double>((R - Y) / Y)) : nd) +
            PrintfText(
                "    (chisq{all except e,fit all except e} = %f;\t chisq{all except "
                "e,fit all including e} = %f)\n",
                static_cast<double>(Y), static_cast<double>(R));
  }
  text += "\n===========>>>\nP-value from increase of VODI chisquare by including single set e "
          ":\n  P[chisq{all except e,fit all including e}/ chisq{all except e,fit all except "
          "e}]\n(P-value is the confidence limit at which the given chi-square ratio would be "
          "acceptable)\n";
  for (int e = 1; e <= G; ++e) {
    const float Y = at(r.Y, e);
    text += ConsName(e) + " \t";
    if (Y == 0) {
      text += nd + "\t\n";
      continue;
    }
    // Points and parameters both belong to the fit without e, the one that supplies the
    // denominator Y of the ratio.
    const float P = ConsPValue(at(r.R, e) / Y, r.NY[static_cast<size_t>(e)],
                               r.PY[static_cast<size_t>(e)]);
    text += PrintfText("%1.6e\t\n", static_cast<double>(P));
  }
  text += "\n===========>>>\nnew information of xp e:  J*[e](global)/C*[e](global)= "
          "[chisq{e,fit all except e}*chisq{all except e,fit all except e}]/[chisq{e,fit "
          "all}*chisq{all except e,fit all}]\n";
  for (int e = 1; e <= G; ++e) {
    const float den = at(r.A, e) * at(r.R, e);
    text += ConsName(e) + " \t";
    text += den != 0 ? PrintfText("%e    \n", static_cast<double>(at(r.X, e) * at(r.Y, e) / den))
                     : nd + "    \n";
  }
  text += "\n\n\nPairwise (In)Consistency matrix: J[e][f] = (chisquare{e,fit f} - "
          "chisquare{e,fit both e and f})/chisquare{e,fit both e and f}\n"
          "if J[e][f] is small --> e and f are consistent; \n"
          "if J[e][f] is large --> e not predicted by f; \n"
          "if J[e][f] is large and J[f][e] small --> e has additional information not contained "
          "in f; \n"
          "if J[e][f] and J[f][e] are large --> e and f are contradictory; \n";
  text += ConsMatrix(G, "Experiment(fv\\e->)\t", [&](int f, int e) {
    return C(f, e) == 0 ? std::string(kConsNotDetermined) : ConsCell(J(e, f));
  });
  text += "\n\n\nRatios J[e][f]/J[f][e]\n"
          "if the ratio is large --> e and f have different, complementary information \n"
          "(they may still have that at small ratio)\n";
  text += ConsMatrix(G, "Experiment(fv\\e->)\t", [&](int f, int e) {
    // Only cells below the diagonal are filled, as the mirrored cell would hold the reciprocal.
    // Three zeros have to be ruled out: C(f, e) divides J(e, f), C(e, f) divides J(f, e), and a
    // zero difference B - C makes J(f, e) itself the zero divisor.
    if (e >= f) return std::string("  -        \t");
    if (B(e, f) - C(e, f) == 0 || C(f, e) == 0 || C(e, f) == 0)
      return std::string(kConsNotDetermined);
    return ConsCell(J(e, f) / J(f, e));
  });
  text += "\n\n\nlocal chisquare{e,fit f}\n";
  text += ConsMatrix(G, "Experiment(fv|e->)", [&](int f, int e) { return ConsCell(B(f, e)); });
  text += "\nlocal chisquare{e,fit e and f}\n";
  text += ConsMatrix(G, "Experiment(fv\\e->)\t", [&](int f, int e) { return ConsCell(C(f, e)); });
  text += "\n\n\nRatio local chisquare{e,fit e and f}/chisq(e,fit e)\n";
  // B(e, e) is the chi-square of e fitted alone, so each column is scaled by its own group. A
  // value of 1.1 means that sharing the parameters with f costs e ten percent.
  text += ConsMatrix(G, "Experiment(fv\\e->)", [&](int f, int e) {
    return B(e, e) == 0 ? std::string(kConsNotDetermined) : ConsCell(C(f, e) / B(e, e));
  });
  text += "\n\n\nP-value from ratio local chisquare{e,fit e and f}/chisq(e,fit e)\n"
          "(P-value is the confidence limit at which the given chi-square ratio would be "
          "acceptable)\n";
  text += ConsMatrix(G, "Experiment(fv\\e->)", [&](int f, int e) {
    if (B(e, e) == 0) return std::string(kConsNotDetermined);
    return ConsCell(ConsPValue(C(f, e) / B(e, e), r.N1[static_cast<size_t>(e)],
                               r.P1[static_cast<size_t>(e)]));
  });
  text += "\n\n\n";
  return text;
}

void VODIConsistencyMatrixCommand(platform::AppWindow* pWind) {
  VodiConsistency r;
  // A false result covers the refused and the abandoned analysis alike; the report path is then
  // left unchanged and no report is written.
  if (!VODIConsistencyMatrix(pWind, r)) return;
  ConsistencyMatrixFile = VODIReportPath(ActiveFitProblem().ConfigurationPath(),
                                         "ConsistencyMatrix_Results");
  WriteVODIReport(pWind, ConsistencyMatrixFile, VODIConsistencyReport(r));
}
