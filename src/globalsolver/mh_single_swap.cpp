// Swap of the single-species moving grid: when the interior nodes have moved by one grid
// ratio the profile is re-indexed by one node; at the end towards which the material moves the
// outermost interior node is merged into the boundary with its amount kept, at the other end a
// node is inserted (linear interpolation, or the whole amount of the end element when the
// species does not diffuse). The boundary-slope estimators extrapolate the two outermost
// difference quotients to the bottom and the meniscus.
#include <cmath>
#include <cstring>

#include "evaluation/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/mh_single_evolution.h"
#include "globalsolver/state.h"

namespace {
constexpr double kSwapNoDiffusionSed = 1e-10;  // S
}  // namespace

void MHSwapIndicees() {
  MovingHatGridState& m = TheGlobalSolverState().mh;
  const int n = nGridSize;
  const double men = SimMeniscus, bot = SimBottom;
  const double a = std::exp(omomSG * (ElapsedTime - m.LastSwapTime));
  m.zeitfact = a * a;
  m.propag = a;
  TempUpdateMHGrid(ElapsedTime - m.LastSwapTime);
  const double* r = mhr;
  const double* F = Free;
  const double s = SimSedcoeff, D = SimDiffcoeff;
  const double z = m.zeitfact;
  if (s >= 0) {
    m.mold = z * (MHMass(n) * F[n] + MHMass(n - 1) * F[n - 1] + m.vnm2high * F[n - 2]);
    m.cnnm1 = F[n - 2];
    m.cnn = (m.mold - m.vnnm1high * F[n - 2]) / m.vnn;
    if (s > 0 && m.cnn < m.cnnm1)
      m.cnn = m.cnnm1 = (m.cnnm1 * m.vnnm1 + m.cnn * m.vnn) / (m.vnn + m.vnnm1);
    if (D == 0 && s > kSwapNoDiffusionSed) {
      m.cn1 = 0;
      m.cn2 = (z * MHMass(1) * F[1] + (z * (r[2] - r[1]) * (2 * r[2] + r[1]) / 6 - m.v3low) * F[2]) /
              m.vn2;
    } else {
      m.cn1 = F[1];
      m.cn2 = F[1] + (F[2] - F[1]) * (r[2] - men) / ((r[2] - r[1]) * a);
    }
  } else {
    if (D == 0 && std::fabs(s) > kSwapNoDiffusionSed) {
      m.cnn = 0;
      m.vonm1high = (r[n] - r[n - 1]) * (r[n] + 2 * r[n - 1]) / 6;
      m.mold = z * (MHMass(n) * F[n] + m.vonm1high * F[n - 1]);
      m.cnnm1 = (m.mold - m.vnm2high * F[n - 1]) / m.vnnm1;
    } else {
      m.cnn = F[n];
      m.cnnm1 = F[n] + (F[n - 1] - F[n]) * (r[n - 1] - bot) / ((r[n - 1] - r[n]) * a);
    }
    m.mold = z * (MHMass(1) * F[1] + MHMass(2) * F[2] + m.v3low * F[3]);
    m.cn2 = F[3];
    m.cn1 = (m.mold - m.vn2low * F[3]) / m.vn1;
    if (m.cn1 < m.cn2) m.cn1 = m.cn2 = (m.cn1 * m.vn1 + m.cn2 * m.vn2) / (m.vn2 + m.vn1);
  }
  for (double* v : {Free, OldFree}) {
    if (s >= 0) std::memmove(v + 3, v + 2, sizeof(double) * size_t(n - 4));
    else std::memmove(v + 3, v + 4, sizeof(double) * size_t(n - 4));
    v[1] = m.cn1;
    v[2] = m.cn2;
    v[n - 1] = m.cnnm1;
    v[n] = m.cnn;
  }
  mhr[1] = men;
  mhr[n] = bot;
  m.LastSwapTime = ElapsedTime;
  ++m.nswaps;
}

double BotArchiSlope() {
  const int n = nGridSize;
  const double a = MHalpha(ElapsedTime - LastSwapTime), b = SimBottom;
  const double* c = Free;
  const double g1 = (c[n] - c[n - 1]) / (b - a * mhr[n - 1]);
  const double g2 = (c[n - 1] - c[n - 2]) / (a * mhr[n - 1] - a * mhr[n - 2]);
  return g1 + (g1 - g2) * (b - a * mhr[n - 1]) / (b - a * mhr[n - 2]);
}

double MenArchiSlope() {
  const double a = MHalpha(ElapsedTime - LastSwapTime), m = SimMeniscus;
  const double* c = Free;
  const double g1 = (c[2] - c[1]) / (a * mhr[2] - m);
  const double g2 = (c[3] - c[2]) / (a * mhr[3] - a * mhr[2]);
  return g1 - (g2 - g1) * (a * mhr[2] - m) / (a * mhr[3] - m);
}
