// Points of data set 1 that the user excluded from fitting: a list in the order given and a mask
// over the points (1 used, 0 excluded). Only the isotherm-like kinds and titrations exclude.
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"

using namespace experiment_storage;

// Gates the exclusion update below: for a kind not listed here the update returns 0 and leaves
// list and mask alone.
bool CExperiment::XpCanExcludeInvididualDataPoints() const {
  switch (ExperimentType) {
    case ITC:
    case ISOTHERM:
    case SURFBIND:
    case SPRSOLCOMP:
    case FLUORESCENCEBIND:
    case ANISOTROPY:
      return true;
    default:
      return false;
  }
}

// Adds the 1-based entries of newexclusionlist to the points already excluded and returns the new
// total. The list is rebuilt at its larger size and the mask is derived from it again.
int CExperiment::UpdateExcludedIsothermDataPoints(int* newexclusionlist, int nnewpoints,
                                                  bool resetall) {
  if (!XpCanExcludeInvididualDataPoints()) return 0;
  // A reset ignores the points passed in; with nothing excluded yet it falls through and adds
  // them.
  if (resetall && bSomeIsothermDataPointsExcluded) {
    ReleaseExcludedPoints();
    MakePlot();
    UpdateDataMF(true);
    UpdateResMF(true);
    return 0;
  }
  // Without data the count is 0, so the range check below rejects every index.
  const int npoints = (NFILES >= 1 && NDAT) ? NDAT[1] : 0;
  std::vector<int> added;
  for (int k = 1; newexclusionlist && k <= nnewpoints; ++k) {
    const int index = newexclusionlist[k];
    if (index < 1 || index > npoints) continue;
    bool listed = false;
    for (int j = 1; j <= nNumberExcludedIsothermDataPoints && !listed; ++j)
      listed = piListExcludedIsothermDataPoints[j] == index;
    if (!listed) added.push_back(index);
  }
  if (added.empty()) return nNumberExcludedIsothermDataPoints;

  const int count = nNumberExcludedIsothermDataPoints + static_cast<int>(added.size());
  int* list = ivector(1, count);
  for (int j = 1; j <= nNumberExcludedIsothermDataPoints; ++j)
    list[j] = piListExcludedIsothermDataPoints[j];
  // New points follow the old ones: with 2 held and {7, 4} added, they land in list[3] and
  // list[4].
  for (size_t a = 0; a < added.size(); ++a)
    list[nNumberExcludedIsothermDataPoints + 1 + static_cast<int>(a)] = added[a];
  // The old entries must be copied before this release.
  ReleaseExcludedPoints();
  piListExcludedIsothermDataPoints = list;
  nNumberExcludedIsothermDataPoints = count;
  piMaskExcludedIsothermDataPoints = ivector(1, std::max(npoints, 1));
  for (int j = 1; j <= npoints; ++j) piMaskExcludedIsothermDataPoints[j] = 1;
  // With 5 points and list {2, 5} the mask becomes 1 0 1 1 0.
  for (int j = 1; j <= count; ++j) piMaskExcludedIsothermDataPoints[list[j]] = 0;
  bSomeIsothermDataPointsExcluded = count > 0;
  MakePlot();
  return count;
}
