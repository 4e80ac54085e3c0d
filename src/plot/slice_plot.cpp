/*
 * Keeps a table of finished metafiles, one per slice: the table is sized first, each slot is then
 * filled by rendering through the base class, and resizing or destruction deletes the slots.
 */
#include "plot/slice_plot.h"

CWINPlot3d::~CWINPlot3d() { DeleteAllMetaFiles(); }

bool CWINPlot3d::AllocateAllMetaFiles(int n) {
  DeleteAllMetaFiles();
  if (n < 0) n = 0;
  pMetaFileArray.assign(size_t(n) + 1, nullptr);
  nMetaFiles = n;
  return true;
}

bool CWINPlot3d::MakeMetaFile(int i) {
  if (i < 1 || i > nMetaFiles || pMetaFileArray.empty()) return false;
  if (CWINPlot::MakeMetaFile()) {
    platform::DeleteMetafile(pMetaFileArray[size_t(i)]);
    // Ownership moves to the slot; the base members are cleared so that the picture is not deleted
    // twice.
    pMetaFileArray[size_t(i)] = hMetaFile;
    hMetaFile = nullptr;
    OwnMetaFile = false;
  }
  return true;
}

platform::MetafileHandle CWINPlot3d::GetHMetaFile3d(int i) const {
  if (pMetaFileArray.empty() || i < 1 || i > nMetaFiles) return nullptr;
  return pMetaFileArray[size_t(i)];
}

void CWINPlot3d::DeleteAllMetaFiles() {
  for (platform::MetafileHandle h : pMetaFileArray) platform::DeleteMetafile(h);
  pMetaFileArray.clear();
  nMetaFiles = 0;
}
