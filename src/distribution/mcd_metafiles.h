// The per-experiment overlays of the distribution plot and the one dispatcher the painting and
// the test button use.
#pragma once

#include "platform/metafile.h"

class CExperiment;

// The overlays of one experiment; each a new metafile the caller plays and deletes, or null
// when there is nothing to draw: the discrete amounts (drop lines), each segment's distribution
// (per fluorescence component j), the g*(s,t) broadening of discrete species k and of each
// segment's two ends (grey, while bShowSappDiffBroadeing), and the priors scaled to `scale`.
platform::MetafileHandle GetLocalMCDMetaFileDisc(CExperiment& x);
platform::MetafileHandle GetLocalMCDMetaFileConti1(CExperiment& x);
platform::MetafileHandle GetLocalMCDMetaFileConti2(CExperiment& x);
platform::MetafileHandle GetLocalMCDMetaFileConti3(CExperiment& x);
platform::MetafileHandle GetLocalMCDMetaFileConti1Flo(CExperiment& x, int j);
platform::MetafileHandle GetLocalMCDMetaFileConti2Flo(CExperiment& x, int j);
platform::MetafileHandle GetLocalMCDMetaFileConti3Flo(CExperiment& x, int j);
platform::MetafileHandle GetLocalMCDMetaFileDiscGauss(CExperiment& x, int k);
platform::MetafileHandle GetLocalMCDMetaFileConti1Gauss(CExperiment& x);
platform::MetafileHandle GetLocalMCDMetaFileConti2Gauss(CExperiment& x);
platform::MetafileHandle GetLocalMCDMetaFileConti3Gauss(CExperiment& x);
platform::MetafileHandle GetLocalMCDMetaFilePrior1(CExperiment& x, double scale);
platform::MetafileHandle GetLocalMCDMetaFilePrior2(CExperiment& x, double scale);
platform::MetafileHandle GetLocalMCDMetaFilePrior3(CExperiment& x, double scale);
platform::MetafileHandle GetLocalMCDMetaFilePrior1Flo(CExperiment& x, int k, double scale);
platform::MetafileHandle GetLocalMCDMetaFilePrior2Flo(CExperiment& x, int k, double scale);
platform::MetafileHandle GetLocalMCDMetaFilePrior3Flo(CExperiment& x, int k, double scale);

// Grey level of the g*(s,t) curves.
constexpr int DiffBroadGrey = 130;

// The overlays, in the order the painting asks for them; `which` names the member.
enum class MCDComponent {
  DiscGauss, Conti1Gauss, Conti2Gauss, Conti3Gauss, Disc, Conti1, Conti2, Conti3,
  Conti1Flo, Conti2Flo, Conti3Flo, Prior1, Prior2, Prior3, Prior1Flo, Prior2Flo, Prior3Flo
};
// index: the discrete species k or the component j (0 when the member takes none); scale for
// the priors. A new metafile the caller deletes, or null.
platform::MetafileHandle GetLocalMCDMetaFile(CExperiment* x, MCDComponent which, int index,
                                             double scale);
// Test hook: when set, called for every request before the member runs.
extern void (*MCDRequestHook)(CExperiment*, MCDComponent, int);

// Width (S) of the g*(s,t) boundary of a species at s (S) and molar mass M in the experiment,
// at the last scan or when the boundary reaches the right fit limit, whichever comes first;
// 0 when it has none (no scans, s or M not positive, no cell).
float GStarWidth(const CExperiment& x, float s, float M);
