// The hybrid species list (MakeGlobalMCDLists): s of each entry and D from the Svedberg
// relation at standard conditions, a discrete species from its own (possibly linked) molar
// mass, a grid point from the molar mass its segment's frictional ratio gives at that s.
//
// A segment of one point holds smin (no 0/0); a link whose base species lies
// outside 1..MAXMIXCONTIDISC is ignored; a logarithmic segment with a limit ≤ 0 is built
// linear in s (no NaN); in the fluorescence layout a segment that carries no channel adds no
// entries (its length is counted so) but keeps its place in the short list, so that the later
// segments' species keep their own grid values.
#include "distribution/mcd_lists.h"

#include <cmath>
#include <vector>

#include "distribution/prior.h"
#include "distribution/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"

double *MCDSlist = nullptr, *MCDDlist = nullptr;
int nMCDShortList = 0;
double *MCDShortSlist = nullptr, *MCDShortDlist = nullptr, *ExpCondMCDShortSlist = nullptr,
       *ExpCondMCDShortDlist = nullptr;
float** MultiWLactivediscE = nullptr;
int nMCDnegspecies = 0;
bool bMCDfloatSpecChanged = false;
bool bInMCDOpt = false;

namespace {

// The storage behind the program-wide pointers, replaced as a whole at every rebuild.
struct MCDListStore {
  std::vector<double> slist, dlist, shortS, shortD, expShortS, expShortD;
  std::vector<float> cont[4], contM[4];
  std::vector<double> prior[4];
  std::vector<float> extinction;
  std::vector<float*> extinctionRows;
};
MCDListStore& Store() {
  static MCDListStore store;
  return store;
}
bool discreteArraysMade = false;

template <class T>
T* OneBased(std::vector<T>& v, int n) {
  v.assign(n > 0 ? static_cast<size_t>(n) + 1 : 0, T{});
  return n > 0 ? v.data() : nullptr;
}

struct Segment {
  int n;
  float smin, smax;
  int linlog;
  float ff0;
  int channels;
  float** s;
  float** m;
  double** prior;
};

Segment SegmentOf(int k) {
  switch (k) {
    case 1:
      return {nMCDspecies1, MCDsmin1, MCDsmax1, MCDlinlog1, MCDff01, gNMULTIWLCONT1, &MCDcont1S,
              &MCDcont1M, &PriorProb1P};
    case 2:
      return {nMCDspecies2, MCDsmin2, MCDsmax2, MCDlinlog2, MCDff02, gNMULTIWLCONT2, &MCDcont2S,
              &MCDcont2M, &PriorProb2P};
    default:
      return {nMCDspecies3, MCDsmin3, MCDsmax3, MCDlinlog3, MCDff03, gNMULTIWLCONT3, &MCDcont3S,
              &MCDcont3M, &PriorProb3P};
  }
}

// Grid point j of n: equidistant in s, or in ln s when linlog is not 1 and both limits are
// positive; one point is smin.
double GridPoint(const Segment& g, int j) {
  if (g.n <= 1) return g.smin;
  const double t = static_cast<double>(j - 1) / (g.n - 1);
  if (g.linlog != 1 && g.smin > 0 && g.smax > 0) {
    const double a = std::log(static_cast<double>(g.smin)), b = std::log(static_cast<double>(g.smax));
    return std::exp(a + (b - a) * t);
  }
  return g.smin + (static_cast<double>(g.smax) - g.smin) * t;
}

// The value of species i with the link rule applied (an out-of-range base is ignored).
float Linked(const float* values, int i, bool link, int base, int from, int to) {
  if (link && base >= 1 && base <= MAXMIXCONTIDISC && from <= i && i <= to)
    return values[base] * values[i];
  return values[i];
}

double D20(double s, float M) { return 1e-7 * SvedbergEqS20MtoD20(static_cast<float>(s), M); }

}  // namespace

int MCDGetDiscSpecs() {
  int k = 0;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) k += MCDSpecExistArray[i] == 1 ? 1 : 0;
  return k;
}

int MCDGetTotalSpecs() { return MCDGetDiscSpecs() + nMCDspecies1 + nMCDspecies2 + nMCDspecies3; }

int CalculateMCDnSimSpecsFlo() {
  MCDnSimSpecsFlo = MCDGetDiscSpecs() + gNMULTIWLCONT1 * nMCDspecies1 +
                    gNMULTIWLCONT2 * nMCDspecies2 + gNMULTIWLCONT3 * nMCDspecies3;
  return MCDnSimSpecsFlo;
}

void InitializeGlobMixContiDiscArrays() {
  if (discreteArraysMade) return;
  discreteArraysMade = true;
  for (int i = 0; i <= MAXMIXCONTIDISC; ++i) {
    MCDglobM[i] = MCDglobS[i] = 0;
    MCDfitM[i] = MCDfitS[i] = MCDSpecExistArray[i] = 0;
  }
}

void ReleaseMCDLists() {
  Store() = MCDListStore{};
  MCDSlist = MCDDlist = MCDShortSlist = MCDShortDlist = nullptr;
  ExpCondMCDShortSlist = ExpCondMCDShortDlist = nullptr;
  MultiWLactivediscE = nullptr;
  nMCDShortList = 0;
  nMCDnegspecies = 0;
  bMCDfloatSpecChanged = bInMCDOpt = false;
  discreteArraysMade = false;
}

int MCDSegmentPoints(int k) {
  if (k < 1 || k > 3) return 0;
  const size_t size = Store().cont[k].size();
  return size > 0 ? static_cast<int>(size) - 1 : 0;
}

void MakeGlobalMCDLists() {
  MCDListStore& st = Store();
  const bool flo = bFloMultiContiDisc;
  nMCDlist = flo ? CalculateMCDnSimSpecsFlo() : MCDGetTotalSpecs();
  MCDSlist = OneBased(st.slist, nMCDlist);
  MCDDlist = OneBased(st.dlist, nMCDlist);
  for (int k = 1; k <= 3; ++k) {
    const Segment g = SegmentOf(k);
    *g.s = OneBased(st.cont[k], 0);
    *g.m = OneBased(st.contM[k], 0);
    *g.prior = OneBased(st.prior[k], 0);
  }
  MultiWLactivediscE = nullptr;
  st.extinction.clear();
  st.extinctionRows.clear();
  nMCDShortList = 0;
  MCDShortSlist = OneBased(st.shortS, 0);
  MCDShortDlist = OneBased(st.shortD, 0);
  ExpCondMCDShortSlist = OneBased(st.expShortS, 0);
  ExpCondMCDShortDlist = OneBased(st.expShortD, 0);
  MCDnactivedisc = MCDGetDiscSpecs();
  if (nMCDlist == 0) return;

  const int K = MCDnactivedisc;
  for (int k = 1; k <= 3; ++k) {
    const Segment g = SegmentOf(k);
    *g.s = OneBased(st.cont[k], g.n);
    *g.m = OneBased(st.contM[k], g.n);
    *g.prior = OneBased(st.prior[k], g.n);
    for (int j = 1; j <= g.n; ++j) (*g.prior)[j] = 1.0;
  }
  if (bMultiWLContiDisc && K > 0) {
    st.extinction.assign(static_cast<size_t>(K + 1) * (NMAXWL + 1), 0.0f);
    st.extinctionRows.assign(static_cast<size_t>(K) + 1, nullptr);
    for (int p = 1; p <= K; ++p) st.extinctionRows[p] = &st.extinction[static_cast<size_t>(p) * (NMAXWL + 1)];
    MultiWLactivediscE = st.extinctionRows.data();
  }
  if (flo) {
    nMCDShortList = K + nMCDspecies1 + nMCDspecies2 + nMCDspecies3;
    MCDShortSlist = OneBased(st.shortS, nMCDShortList);
    MCDShortDlist = OneBased(st.shortD, nMCDShortList);
    ExpCondMCDShortSlist = OneBased(st.expShortS, nMCDShortList);
    ExpCondMCDShortDlist = OneBased(st.expShortD, nMCDShortList);
  }

  int p = 0;
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    if (MCDSpecExistArray[i] != 1) continue;
    ++p;
    const float s = Linked(MCDglobS, i, bMCDlinkS, nMCDlinkSBase, nMCDlinkSfrom, nMCDlinkSto);
    const float M = Linked(MCDglobM, i, bMCDlinkM, nMCDlinkMBase, nMCDlinkMfrom, nMCDlinkMto);
    MCDSlist[p] = s;
    MCDDlist[p] = D20(s, M);
    MCDactivesdiscS[p] = s;
    MCDactivesdiscM[p] = M;
    if (MultiWLactivediscE)
      for (int w = 1; w <= NMAXWL; ++w) MultiWLactivediscE[p][w] = RealMultiWLExtDisc[i][w];
    if (flo) {
      MCDShortSlist[p] = MCDSlist[p];
      MCDShortDlist[p] = MCDDlist[p];
    }
  }
  nMCDnegspecies = (MCDSpecExistArray[1] == 1 && bMCDfloatSpec1) ? 1 : 0;

  int shortAt = K;
  for (int k = 1; k <= 3; ++k) {
    const Segment g = SegmentOf(k);
    if (g.n <= 0) continue;
    if (flo && g.channels <= 0) {
      // No list element, but the short list keeps the segment's place (the later segments'
      // species are found by it).
      for (int j = 1; j <= g.n; ++j) {
        const double s = GridPoint(g, j);
        const float M = CalculateS20andff0ToM(static_cast<float>(s), g.ff0);
        (*g.s)[j] = static_cast<float>(s);
        (*g.m)[j] = M;
        MCDShortSlist[shortAt + j] = s;
        MCDShortDlist[shortAt + j] = D20(s, M);
      }
      shortAt += g.n;
      continue;
    }
    for (int j = 1; j <= g.n; ++j) {
      const double s = GridPoint(g, j);
      const float M = CalculateS20andff0ToM(static_cast<float>(s), g.ff0);
      MCDSlist[p + j] = s;
      MCDDlist[p + j] = D20(s, M);
      (*g.s)[j] = static_cast<float>(s);
      (*g.m)[j] = M;
    }
    if (flo) {
      for (int j = 1; j <= g.n; ++j) {
        MCDShortSlist[shortAt + j] = MCDSlist[p + j];
        MCDShortDlist[shortAt + j] = MCDDlist[p + j];
      }
      shortAt += g.n;
      for (int copy = 2; copy <= g.channels; ++copy)
        for (int j = 1; j <= g.n; ++j) {
          MCDSlist[p + (copy - 1) * g.n + j] = MCDSlist[p + j];
          MCDDlist[p + (copy - 1) * g.n + j] = MCDDlist[p + j];
        }
      p += g.channels * g.n;
    } else {
      p += g.n;
    }
  }
  MCDMakePriorProb();
}
