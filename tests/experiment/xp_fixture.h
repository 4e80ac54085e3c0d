// Small data files of every experiment type, experiments loaded from them, and experiment files
// written and read back, for the tests of the experiment file, its copies and the generators.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/state.h"
#include "support/testing.h"

namespace xp_test {

// A scan of n points at radii r0 + 0.01 j with a smooth boundary; its time t (s) at 50000 rpm.
inline std::string ScanText(int k, int n, double r0, double t) {
  const double omega = 50000.0 * M_PI / 30.0;
  char line[256];
  std::snprintf(line, sizeof line, "R 1 20.0 50000 %ld %1.4e 280 1\n", static_cast<long>(t),
                t * omega * omega);
  std::string text = "[T OK] scan " + std::to_string(k) + "\n" + line;
  for (int j = 0; j < n; ++j) {
    const double r = r0 + 0.01 * j;
    std::snprintf(line, sizeof line, "   %1.4f  %1.5e   %1.5e \n", r,
                  0.5 * (1 + std::erf((r - r0 - 0.1 - 0.02 * k) / 0.03)), 0.0);
    text += line;
  }
  return text;
}

class XpTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;

  void SetUp() override {
    VelcaroTest::SetUp();
    bAlwaysCheckFileTimestamp = false;
    std::filesystem::create_directories(dir.path() / "data");
  }

  // Writes the data files of an experiment of the type into sub (a folder of dir, made when
  // missing); returns their blank-separated names.
  std::string WriteData(EXPERIMENTTYPE type, const std::string& sub = "data") {
    std::filesystem::create_directories(dir.path() / sub);
    auto write = [&](const std::string& name, const std::string& text) {
      dir.Write(sub + "/" + name, text);
      return name;
    };
    switch (type) {
      case SEDVELOCITY:
      case ELECTROPHORESIS:
      case MULTISEDEQ:
        write("s00001.RA1", ScanText(1, 30, 6.0, 1000));
        write("s00002.RA1", ScanText(2, 30, 6.0, 2000));
        return "s00001.RA1 s00002.RA1";
      case SEDEQUILIBRIUM:
        return write("e00001.RA1", ScanText(1, 30, 6.8, 100000));
      case DLS:
        return write("c.dlsdat",
                     "c\nA 20 100 1 1.33 0.01 90 6.328e-07\n 1e-6 0.81\n 1e-5 0.25\n 1e-4 0.04\n");
      case ITC:
        write("run.dat", std::string(kItcTableHeader) +
                             "\n-1\t10\t0.01\t0.1\t0.1\t-1000\n-2\t10\t0.02\t0.1\t0.2\t-900\n"
                             "-3\t10\t0.03\t0.1\t0.3\t-800\n--\t0.04\t0.1\t-\t-");
        return "run.dat";
      case SPRSOLCOMP:
        return write("comp.sprsolc", "CALIBRATION\n1 10\n2 20\nCOMPETITION_DATA\n1 2 0.5\n2 2 0.6\n");
      default:
        return write("iso.txt", "1 2 0.5\n2 2 0.6\n4 2 0.7\n8 2 0.75\n");
    }
  }

  std::string Folder(const std::string& sub = "data") const { return (dir.path() / sub).string(); }

  // An experiment loaded from fresh data files of the type.
  std::unique_ptr<CExperiment> Loaded(EXPERIMENTTYPE type, const std::string& sub = "data") {
    auto x = std::make_unique<CExperiment>();
    const std::string names = WriteData(type, sub);
    EXPECT_TRUE(x->LoadData(nullptr, Folder(sub).c_str(), names.c_str(), type));
    return x;
  }

  // A fresh record read from the experiment file at path; null (after a test failure when
  // expected) when the reader refuses it.
  std::unique_ptr<CExperiment> Reloaded(const std::string& path, bool expectSuccess = true) {
    auto x = std::make_unique<CExperiment>();
    const bool read = x->ReloadExperiment(nullptr, path.c_str());
    EXPECT_EQ(read, expectSuccess) << path;
    return read ? std::move(x) : nullptr;
  }
};

}  // namespace xp_test
