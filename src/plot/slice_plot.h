// CWINPlot3d: a plot that keeps one finished metafile per slice of a third parameter, so that a
// slider can switch between precomputed pictures without redrawing.
#pragma once
#include <vector>

#include "plot/winplot.h"

class CWINPlot3d : public CWINPlot {
 public:
  CWINPlot3d() = default;
  ~CWINPlot3d();
  CWINPlot3d(const CWINPlot3d&) = delete;
  CWINPlot3d& operator=(const CWINPlot3d&) = delete;

  // An empty slice table for slices 1..n (a previous table and its slices are deleted).
  bool AllocateAllMetaFiles(int n);
  // Renders the plot into slot i (1..n), replacing what the slot held; the plot's own metafile
  // becomes null. A plot without curves leaves the slot as it was. False for a slot that does
  // not exist.
  bool MakeMetaFile(int i);
  // The metafile of slice i (owned by this object); null without a table or outside 1..n.
  platform::MetafileHandle GetHMetaFile3d(int i) const;
  void DeleteAllMetaFiles();

  // Slice metafiles, entries 1..nMetaFiles (entry 0 unused), owned.
  std::vector<platform::MetafileHandle> pMetaFileArray;
  int nMetaFiles = 0;
};
