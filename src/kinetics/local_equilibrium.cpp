// Instantaneous local equilibrium of a reacting system: at every grid point the species are added
// up into the component totals and speciated anew. A fixed ladder of cheap cases comes first (a
// component absent, one in large excess, binding negligible, a pair bound completely), solved in
// closed form in working units; the model's speciation solver takes the rest, searching from the
// previous point's answer.
//
// Rules of the ladder, with their reasons:
// - A pass keeps every total of every point: the free components take what the complexes leave
//   of each total, and a closed form that holds a partner in excess at its total takes a second
//   pass with the partner's total less what the first pass bound. On their own the closed forms
//   for a scarce B lose up to 1e-3 of it per pass, and the scarce species would come out up to
//   1e-2 off at a ratio of totals of 5e-4.
// - ABC triple: binding counts as negligible only when it is so on both sides of each complex,
//   not where tB·K4 is small while A binds half of B; a B (or C) whose binding hardly matters
//   (tB·K4 and tB·tC·K6 small) is a trace spread over its forms at the free A and C of their
//   pair, not a partner held free at its total, which leaves it free where half of it is bound
//   or makes it negative.
// - Self-associating A without B keeps its AA (A + A <-> AA in closed form), and the B-C model
//   without A keeps its BC (the pair B + C <-> BC): neither complex needs the absent component.
#include <algorithm>
#include <cmath>

#include "kinetics/reacting_system.h"
#include "massaction/multisite.h"

namespace {

constexpr double kAbsentTotal = 1e-12;    // a component below this total is absent
constexpr double kExcessRatio = 1e-3;     // a ratio of totals below this: the other in excess
constexpr double kTrimerExcessRatio = 1e-4;
constexpr double kNegligibleBinding = 1e-6;  // dimensionless binding products
constexpr double kTernaryTerm = 1e-4;
constexpr double kSolverPrecision = 1e-8;    // times a total
constexpr double kTrimerPrecisionFloor = 1e-10;  // working units

// The non-negative root of S·x² + L·x − T = 0 (S ≥ 0, L > 0), without cancellation.
double QuadraticRoot(double S, double L, double T) {
  if (T <= 0) return 0;
  return 2 * T / (L + std::sqrt(L * L + 4 * S * T));
}

// x·(u + w·y) = Tx and y·(v + w·x) = Ty: y is the positive root of
// v·w·y² + (u·v + w·(Tx − Ty))·y − u·Ty = 0, x follows from its own balance.
void CoupledRoot(double u, double v, double w, double Tx, double Ty, double* x, double* y) {
  if (Ty <= 0) {
    *y = 0;
  } else if (w == 0 || Tx <= 0) {
    *y = Ty / v;
  } else {
    const double p = u * v + w * (Tx - Ty);
    const double root = std::sqrt(p * p + 4 * v * w * u * Ty);
    *y = p >= 0 ? 2 * u * Ty / (p + root) : (root - p) / (2 * v * w);
  }
  *x = Tx > 0 ? Tx / (u + w * *y) : 0;
}

// One pass over the grid: the model's constants in working units and the point's speciation.
class LocalPass {
 public:
  explicit LocalPass(ReactingSystemState& st) : st_(st), m_(st.Mass()), S_(st.scale) {
    // A complex of j building blocks: its molar constant times s^(j − 1); stepwise constants
    // (AB + B <-> ABB) take one building block at a time.
    const bool stepwise =
        st.model == ReactingModel::HetABC2Site || st.model == ReactingModel::HetABTrimer;
    const bool fromKD = stepwise || st.model == ReactingModel::HetABC ||
                        st.model == ReactingModel::HetAABC2Site;
    for (int i = st.nComponents + 1; i <= st.nSpecies; ++i) {
      double parts = 0;
      for (int c = 1; c <= st.nComponents; ++c) parts += st.content[i][c];
      const double power = std::pow(S_, stepwise ? 1.0 : parts - 1);
      K_[i] = fromKD ? (st.KD[i] > 0 ? power / st.KD[i] : 0) : power * st.KA[i];
    }
    switch (st.model) {
      case ReactingModel::HetABC2Site:
      case ReactingModel::HetABTrimer: m_.MCABBInitial = 0; break;
      case ReactingModel::HetABCTriple: m_.MCTernABCInitial = 0; break;
      case ReactingModel::HetABBCTriple: m_.MCTernABBCInitial = 0; break;
      case ReactingModel::HetABBCCTriple: m_.MCTernABBCCInitial = 0; break;
      default:
        m_.MCABBInitial = m_.MCTernABCInitial = m_.MCTernABBCInitial = m_.MCTernABBCCInitial = 0;
        break;
    }
  }

  // The species x[1..nSpecies] (working units) of the totals t[1..nComponents].
  void Speciate(const double* t, double* x) {
    t_ = t;
    x_ = x;
    for (int i = 1; i <= st_.nSpecies; ++i) x[i] = 0;
    switch (st_.model) {
      case ReactingModel::HetABC2Site: TwoStepSites(); break;
      case ReactingModel::HetAABC2Site: DimerizingA(); break;
      case ReactingModel::HetABTrimer: ThreeSites(); break;
      case ReactingModel::HetABCTriple: TripleABC(); break;
      case ReactingModel::HetABBCTriple: TripleABBC(); break;
      case ReactingModel::HetABBCCTriple: TripleABBCC(); break;
      default: {
        bool any = false;
        for (int c = 1; c <= st_.nComponents; ++c) any = any || t[c] >= kAbsentTotal;
        if (any) Solver(0, Search::None);
        break;
      }
    }
    // The free components: what the complexes leave of each total.
    for (int c = 1; c <= st_.nComponents; ++c) {
      double bound = 0;
      for (int i = st_.nComponents + 1; i <= st_.nSpecies; ++i) bound += st_.content[i][c] * x[i];
      x[c] = std::max(t[c] - bound, 0.0);
    }
  }

 private:
  enum class Search { None, Pair, Ternary };

  // The model's solver on the molar totals, its search (if any) to `precision` (working units);
  // the species into x_.
  void Solver(double precision, Search search) {
    double molar[MAXSEDREACTCOMPONENTS + 1] = {}, out[MAXSEDREACT + 2] = {};
    for (int c = 1; c <= st_.nComponents; ++c) molar[c] = t_[c] * S_;
    if (search != Search::None) m_.MCABBPrecision = precision * S_;
    m_.bMCABBExtControl = search == Search::Pair;
    m_.bMCTernABCExtControl = search == Search::Ternary;
    SpeciateMolar(st_, molar, out);
    m_.bMCABBExtControl = m_.bMCTernABCExtControl = false;
    for (int i = 1; i <= st_.nSpecies; ++i) x_[i] = out[i] / S_;
  }

  // X + Y <-> XY with constant K: the complex (0 when either is absent).
  double Pair(double X, double Y, double K) const {
    if (X < kAbsentTotal || Y < kAbsentTotal) return 0;
    double fx, fy, xy;
    PairEquilibrium(X, Y, K, &fx, &fy, &xy);
    return xy;
  }

  // A + B <-> AB, AB + B <-> ABB (species 3, 4).
  void TwoStepSites() {
    const double tA = t_[1], tB = t_[2], K1 = K_[3], K2 = K_[4];
    if (tA < kAbsentTotal || tB < kAbsentTotal) return;
    const double xA = tA * K1, yB = tB * K1, zB = tB * K2;
    if (tB / tA < kExcessRatio) {  // B scarce, free A held
      double A = tA;
      for (int pass = 0; pass < 2; ++pass) {
        const double B = QuadraticRoot(2 * A * K1 * K2, 1 + A * K1, tB);
        x_[3] = K1 * A * B;
        x_[4] = K2 * x_[3] * B;
        A = tA - x_[3] - x_[4];
      }
    } else if (tA / tB < kExcessRatio) {  // A scarce, free B held
      double B = tB;
      for (int pass = 0; pass < 2; ++pass) {
        const double A = tA / (1 + K1 * B + K1 * K2 * B * B);
        x_[3] = K1 * A * B;
        x_[4] = K2 * x_[3] * B;
        B = tB - x_[3] - 2 * x_[4];
      }
    } else {
      const bool binds = (xA * zB >= kNegligibleBinding && yB * zB >= kNegligibleBinding) ||
                         (xA >= kNegligibleBinding && yB >= kNegligibleBinding);
      if (binds) {
        Solver(tA * kSolverPrecision, Search::Pair);
        m_.MCABBInitial = x_[1] * S_;
      }
    }
  }

  // Self-associating A with two B sites: AA, AB, AAB, AABB (species 3 to 6).
  void DimerizingA() {
    const double tA = t_[1], tB = t_[2];
    const double K3 = K_[3], K4 = K_[4], K5 = K_[5], K6 = K_[6];
    if (tA < kAbsentTotal) return;
    if (tB < kAbsentTotal) {  // A + A <-> AA alone
      const double A = QuadraticRoot(2 * K3, 1, tA);
      x_[3] = K3 * A * A;
      return;
    }
    const double sum = tA + tB;
    if (K3 * tA < kNegligibleBinding && sum * K4 < kNegligibleBinding &&
        sum * sum * K5 < kNegligibleBinding && sum * sum * sum * K6 < kNegligibleBinding)
      return;
    // The balance of B at a free A, and that of A at a free B.
    auto freeB = [&](double A) { return QuadraticRoot(2 * K6 * A * A, 1 + K4 * A + K5 * A * A, tB); };
    auto freeA = [&](double B) { return QuadraticRoot(2 * (K3 + K5 * B + K6 * B * B), 1 + K4 * B, tA); };
    double A, B;
    if (tB / tA < kExcessRatio) {  // B scarce: at A = tA, A at that B, B again
      A = freeA(freeB(tA));
      B = freeB(A);
    } else if (tA / tB < kExcessRatio) {  // A scarce: at B = tB, B at that A, A again
      B = freeB(freeA(tB));
      A = freeA(B);
    } else {
      Solver(0, Search::None);
      return;
    }
    x_[3] = K3 * A * A;
    x_[4] = K4 * A * B;
    x_[5] = K5 * A * A * B;
    x_[6] = K6 * A * A * B * B;
  }

  // A with three B sites, stepwise: AB, AB2, AB3 (species 3 to 5).
  void ThreeSites() {
    const double tA = t_[1], tB = t_[2];
    if (tA < kAbsentTotal || tB < kAbsentTotal) return;
    if (tA / tB >= kTrimerExcessRatio) {
      Solver(std::max(tA * kSolverPrecision, kTrimerPrecisionFloor), Search::Pair);
      m_.MCABBInitial = x_[2] * S_;
      return;
    }
    const double k1 = K_[3], k12 = k1 * K_[4], k123 = k12 * K_[5];
    auto P = [&](double b) { return 1 + k1 * b + k12 * b * b + k123 * b * b * b; };
    const double A0 = tA / P(tB);
    const double B1 = tB - A0 * (k1 * tB + 2 * k12 * tB * tB + 3 * k123 * tB * tB * tB);
    const double A = tA / P(B1);
    x_[3] = A * B1 * k1;
    x_[4] = A * B1 * B1 * k12;
    x_[5] = A * B1 * B1 * B1 * k123;
  }

  // A pair A + Y <-> AY (totals tA, tY, constant K) with a trace of Z, which binds A (constant
  // KZ) and AY (ternary constant K6) without changing the pair: *ay, and Z's complexes *az, *ayz.
  void SpreadTrace(double tA, double tY, double K, double tZ, double KZ, double* ay, double* az,
                   double* ayz) const {
    *ay = Pair(tA, tY, K);
    const double A = tA - *ay, Y = tY - *ay;
    const double Z = tZ / (1 + KZ * A + K_[6] * A * Y);
    *az = KZ * A * Z;
    *ayz = K_[6] * A * Y * Z;
  }

  // A and Z scarce next to Y (totals tA, tY, tZ; constants KY of AY, KZ of AZ, K6 of AYZ): free
  // Y held at its total, then at what the first pass leaves of it; *ay, *az, *ayz.
  void HeldPartner(double tA, double tY, double tZ, double KY, double KZ, double* ay, double* az,
                   double* ayz) const {
    double Y = tY;
    for (int pass = 0; pass < 2; ++pass) {
      double A, Z;  // A·(1 + Y·KY + (KZ + Y·K6)·Z) = tA, Z·(1 + (KZ + Y·K6)·A) = tZ
      CoupledRoot(1 + Y * KY, 1, KZ + Y * K_[6], tA, tZ, &A, &Z);
      *ay = A * Y * KY;
      *az = A * Z * KZ;
      *ayz = A * Z * Y * K_[6];
      Y = tY - *ay - *ayz;
    }
  }

  // A binding B and C: AB, AC, ABC (species 4 to 6).
  void TripleABC() {
    const double tA = t_[1], tB = t_[2], tC = t_[3];
    const double K4 = K_[4], K5 = K_[5], K6 = K_[6];
    if (tA < kAbsentTotal || (tB < kAbsentTotal && tC < kAbsentTotal)) return;
    if (tB < kAbsentTotal) {
      x_[5] = Pair(tA, tC, K5);
      return;
    }
    if (tC < kAbsentTotal) {
      x_[4] = Pair(tA, tB, K4);
      return;
    }
    // Binding negligible on every side of every complex.
    if (std::max(tA, tB) * K4 < kNegligibleBinding && std::max(tA, tC) * K5 < kNegligibleBinding &&
        std::max({tA * tB, tA * tC, tB * tC}) * K6 < kNegligibleBinding)
      return;
    if (tB / tA < kExcessRatio && tC / tA < kExcessRatio) {  // B and C scarce, free A held
      const bool ternary = (tB + tC) * tA * K6 >= kTernaryTerm;
      double A = tA;
      for (int pass = 0; pass < 2; ++pass) {
        const double u = 1 + A * K4, v = 1 + A * K5, w = A * K6;
        double B = tB / u, C = tC / v;
        if (ternary) CoupledRoot(u, v, w, tB, tC, &B, &C);
        x_[4] = B * A * K4;
        x_[5] = C * A * K5;
        x_[6] = B * C * w;
        A = tA - x_[4] - x_[5] - x_[6];
      }
      return;
    }
    if (tC / tB < kExcessRatio && tA / tB < kExcessRatio) {  // A and C scarce
      HeldPartner(tA, tB, tC, K4, K5, &x_[4], &x_[5], &x_[6]);
      return;
    }
    if (tB * K4 < kNegligibleBinding && tB * tC * K6 < kNegligibleBinding) {
      SpreadTrace(tA, tC, K5, tB, K4, &x_[5], &x_[4], &x_[6]);  // B a trace
      return;
    }
    if (tB / tC < kExcessRatio && tA / tC < kExcessRatio) {  // A and B scarce
      HeldPartner(tA, tC, tB, K5, K4, &x_[5], &x_[4], &x_[6]);
      return;
    }
    if (tC * K5 < kNegligibleBinding && tB * tC * K6 < kNegligibleBinding) {
      SpreadTrace(tA, tB, K4, tC, K5, &x_[4], &x_[5], &x_[6]);  // C a trace
      return;
    }
    Solver(tA * kSolverPrecision, Search::Ternary);
    m_.MCTernABCInitial = x_[1] * S_;
  }

  // A with two B sites, complexes AB, AB', ABB in species 4 to 6 (no C present).
  void TwoSites() {
    const double tA = t_[1], tB = t_[2], K4 = K_[4], K5 = K_[5], K6 = K_[6];
    if (tA / tB < kExcessRatio) {  // A scarce, free B held
      double B = tB;
      for (int pass = 0; pass < 2; ++pass) {
        const double A = tA / (1 + (K4 + K5) * B + K6 * B * B);
        x_[4] = A * B * K4;
        x_[5] = A * B * K5;
        x_[6] = A * B * B * K6;
        B = tB - x_[4] - x_[5] - 2 * x_[6];
      }
    } else if (tB / tA < kExcessRatio) {  // B scarce, free A held
      double A = tA;
      for (int pass = 0; pass < 2; ++pass) {
        const double B = QuadraticRoot(2 * A * K6, 1 + (K4 + K5) * A, tB);
        x_[4] = A * K4 * B;
        x_[5] = A * K5 * B;
        x_[6] = A * K6 * B * B;
        A = tA - x_[4] - x_[5] - x_[6];
      }
    } else {
      const double products[] = {tA * K4, tA * K5, tA * tB * K6, tB * K4, tB * K5, tB * tB * K6};
      if (*std::max_element(std::begin(products), std::end(products)) < kNegligibleBinding)
        return;
      MassActionContext& m = m_;
      double molar[3] = {0, tA * S_, tB * S_}, out[6] = {}, n[6] = {};
      m.MCABBPrecision = tA * kSolverPrecision * S_;
      m.bMCABBExtControl = true;
      MassConservationAB1B2(m,
                            {.ctota = molar[1], .ctotb = molar[2], .KAB = st_.KA[4],
                             .KBA = st_.KA[5], .KBAB = st_.KA[6]},
                            {&out[1], &out[2], &out[3], &out[4], &out[5], &n[1], &n[2], &n[3],
                             &n[4], &n[5]});
      m.bMCABBExtControl = false;
      m.MCABBInitial = out[1];  // kept from pass to pass
      for (int i = 3; i <= 5; ++i) x_[i + 1] = out[i] / S_;
    }
  }

  // A with two B sites and a C site (species 4 to 10).
  void TripleABBC() {
    const double tA = t_[1], tB = t_[2], tC = t_[3];
    if (tA < kAbsentTotal || (tB < kAbsentTotal && tC < kAbsentTotal)) return;
    if (tB >= kAbsentTotal && tC >= kAbsentTotal) {
      Solver(tB * kSolverPrecision, Search::Ternary);
      m_.MCTernABBCInitial = x_[2] * S_;
      return;
    }
    if (tC < kAbsentTotal) TwoSites();
    else x_[7] = Pair(tA, tC, K_[7]);
  }

  // A with two B sites whose B bind C (species 4 to 12; BC is species 7).
  void TripleABBCC() {
    const double tA = t_[1], tB = t_[2], tC = t_[3];
    if (tB < kAbsentTotal || (tA < kAbsentTotal && tC < kAbsentTotal)) return;
    if (tA < kAbsentTotal) {
      x_[7] = Pair(tB, tC, K_[7]);
      return;
    }
    if (tC < kAbsentTotal) {
      TwoSites();
      return;
    }
    Solver(tB * kSolverPrecision, Search::Ternary);
    m_.MCTernABBCCInitial = x_[3] * S_;
  }

  ReactingSystemState& st_;
  MassActionContext& m_;
  const double S_;
  double K_[MAXSEDREACT + 2] = {};
  const double* t_ = nullptr;
  double* x_ = nullptr;
};

}  // namespace

void PairEquilibrium(double X, double Y, double K, double* fx, double* fy, double* xy) {
  if (X > 0 && Y / X < 0.001) {
    *fy = Y / (1 + X * K);
    *xy = Y - *fy;
    *fx = X - *xy;
    return;
  }
  if (Y > 0 && X / Y < 0.001) {
    *fx = X / (1 + Y * K);
    *xy = X - *fx;
    *fy = Y - *xy;
    return;
  }
  if (X * K < 1e-6 || Y * K < 1e-6) {
    *fx = X, *fy = Y, *xy = 0;
    return;
  }
  if (X * K <= 1e8 || Y * K <= 1e8) {
    // Free X from the root of K x² + (1 + K(Y − X)) x − X = 0 in its cancellation-free form.
    const double b = 1 + K * (Y - X);
    const double disc = std::sqrt(b * b + 4 * K * X);
    const double x = b >= 0 ? 2 * X / (b + disc) : (disc - b) / (2 * K);
    *fx = x;
    *xy = X - x;
    *fy = Y - *xy;
    if (*fy < 0) *fy = 0;
    return;
  }
  *xy = std::min(X, Y);
  *fx = X - *xy;
  *fy = Y - *xy;
}

void LocalEquilibrium(ReactingSystemState& st, SpeciesProfiles& p) {
  const int N = st.nSpecies;
  if (st.model == ReactingModel::ConfChange || st.model == ReactingModel::HetABC) {
    const double K = st.model == ReactingModel::HetABC
                         ? (st.KD[3] > 0 ? st.scale / st.KD[3] : 0)
                         : st.KA[2];
    for (int j = 1; j <= st.n; ++j) {
      if (st.model == ReactingModel::ConfChange) {
        const double t = std::max(p[1][j] + p[2][j], 0.0);
        p[1][j] = t * K / (1 + K);
        p[2][j] = t - p[1][j];
        continue;
      }
      const double tA = std::max(p[1][j] + p[3][j], 0.0), tB = std::max(p[2][j] + p[3][j], 0.0);
      double a = tA, b = tB, ab = 0;
      if (tA >= kAbsentTotal && tB >= kAbsentTotal) PairEquilibrium(tA, tB, K, &a, &b, &ab);
      const double delta = ab - p[3][j];
      p[3][j] += delta;
      p[1][j] = std::max(p[1][j] - delta, 0.0);
      p[2][j] = std::max(p[2][j] - delta, 0.0);
    }
    return;
  }
  LocalPass pass(st);
  for (int j = 1; j <= st.n; ++j) {
    double t[MAXSEDREACTCOMPONENTS + 1] = {}, x[MAXSEDREACT + 2] = {};
    for (int c = 1; c <= st.nComponents; ++c) {
      for (int i = 1; i <= N; ++i) t[c] += st.content[i][c] * p[i][j];
      t[c] = std::max(t[c], 0.0);
    }
    pass.Speciate(t, x);
    for (int i = 1; i <= N; ++i) p[i][j] = x[i];
  }
}
