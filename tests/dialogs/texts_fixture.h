// Fixture of the parameter-text tests: an experiment set of empty slots, experiments made as
// the texts read them, and the sixteen display lines as strings.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include <gmock/gmock.h>

#include "support/testing.h"

class TextsTest : public testing_support::VelcaroTest {
 public:
  static void SetFileName(CExperiment& x, const char* file) {
    if (!x.ExperimentFileName) x.ExperimentFileName = new char[experiment_storage::kPathChars];
    std::snprintf(x.ExperimentFileName, experiment_storage::kPathChars, "%s", file);
  }

 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    AllocateExperimentArray();
  }
  void TearDown() override {
    FreeExperimentArray();
    VelcaroTest::TearDown();
  }

  // All program-wide state afresh, with an empty experiment set.
  void ResetAll() {
    FreeExperimentArray();
    testing_support::ResetAllState();
    AllocateExperimentArray();
  }
  // A loaded, active experiment in slot n of the given type and file name; owned by the set.
  CExperiment& Add(int n, EXPERIMENTTYPE type, const char* file = "/data/run1.xp") {
    auto* x = new CExperiment();
    x->iExperimentNumber = n;
    x->bIsActive = true;
    x->bIsLoaded = true;
    x->ExperimentType = type;
    SetFileName(*x, file);
    delete ppAllExperiments[n];
    ppAllExperiments[n] = x;
    return *x;
  }
  // Local concentrations 1..4.
  static void SetLocalConcs(CExperiment& x, std::initializer_list<float> c) {
    if (!x.pLocalConcentrations) x.pLocalConcentrations = vector(1, NMAXCOMPONENTS);
    int i = 1;
    for (float v : c) x.pLocalConcentrations[i++] = v;
  }
  // nfiles data sets with names and per-file concentration rows (entries 1..8) and extra rows.
  static void SetFiles(CExperiment& x, int nfiles) {
    x.NFILES = nfiles;
    x.ppDataFileNames = new char*[nfiles + 1]();
    x.ppMultiLocalConcentrations = matrix(1, nfiles, 1, 8);
    x.ppMultiLocalExtraConcs = matrix(1, nfiles, 1, NEXTRACONCS);
    for (int f = 1; f <= nfiles; ++f) {
      x.ppDataFileNames[f] = new char[experiment_storage::kFileNameChars];
      std::snprintf(x.ppDataFileNames[f], experiment_storage::kFileNameChars, "%05d.RA1", f);
      for (int k = 1; k <= 8; ++k) x.ppMultiLocalConcentrations[f][k] = 0;
      for (int k = 1; k <= NEXTRACONCS; ++k) x.ppMultiLocalExtraConcs[f][k] = 0;
    }
  }
  static void SetSpectralChanges(CExperiment& x, std::initializer_list<float> v) {
    if (!x.pSpectralChanges) x.pSpectralChanges = vector(1, NMAXSpectralChanges);
    for (int k = 1; k <= NMAXSpectralChanges; ++k) x.pSpectralChanges[k] = 0;
    int k = 1;
    for (float s : v) x.pSpectralChanges[k++] = s;
  }
  // Sets entry n of a link table to target.
  static void Link(std::vector<int>& table, int n, int target) {
    if (table.size() <= static_cast<size_t>(n)) table.resize(n + 1, 0);
    table[n] = target;
  }
  static void LinkSpectral(int n, int k, int target) {
    if (ppiLINKSPECCHANGES.size() <= static_cast<size_t>(n)) ppiLINKSPECCHANGES.resize(n + 1);
    Link(ppiLINKSPECCHANGES[n], k, target);
  }

  static std::vector<std::string> Lines() {
    return {nittext, globssrtext, ssrtext, MWtext, RUNStext,    Dtext,
            Stext,   Ctext,       Cfactext, BAtext, Ctext2,     Rtext,
            Mtext,   Btext,       SimInfotext, NPartitext};
  }
};
