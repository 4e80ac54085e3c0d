// Targets of the experiment readers: the scan file, the loads of every kind of experiment (also
// followed by a paint of the window), the titration readers and companion, the light-scattering
// file and its converters, rotor speed profiles and method files.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "experiment/dls_converters.h"
#include "experiment/dls_file.h"
#include "experiment/experiment.h"
#include "experiment/itc_file.h"
#include "experiment/rotor_speed_profile.h"
#include "experiment/scan_file.h"
#include "harness.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/physical_ranges.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/metafile.h"
#include "shell/main_window.h"
#include "targets.h"

namespace fuzz {

namespace {

// The global vbar as it was, or one in its range.
void ExpectVbarKept(const char* who, float before) {
  if (VBAR20 != before && !VbarRangeError("", VBAR20).empty()) {
    std::fprintf(stderr, "%s: VBAR20 %g\n", who, double(VBAR20));
    Fail("a global vbar out of range taken");
  }
}

void Free(float*& v) {
  if (v) free_vector(v, 1, 1);
  v = nullptr;
}

// The kinds of experiment a load can make, by the name an input's first line gives, and the
// name of the file the data is written to.
struct LoadKind {
  const char* name;
  EXPERIMENTTYPE type;
  const char* file;
};
const LoadKind kLoadKinds[] = {
    {"velocity", SEDVELOCITY, "scan.RA1"},
    {"equilibrium", SEDEQUILIBRIUM, "scan.RA1"},
    {"multispeed", MULTISEDEQ, "scan.RA1"},
    {"lightscattering", DLS, "curve.dlsdat"},
    {"isotherm", ISOTHERM, "iso.txt"},
    {"surface", SURFBIND, "iso.txt"},
    {"surfcomp", SPRSOLCOMP, "comp.sprsolc"},
    {"fluorescence", FLUORESCENCEBIND, "iso.txt"},
    {"anisotropy", ANISOTROPY, "iso.txt"},
    {"titration", ITC, "run.dat"},
    {"titrationexport", ITC, "run.itc"},
    {"titrationkestin", ITC, "run.kestin"},
};

// An input of the load targets: "KIND [COPIES]" on its first line (COPIES 1 to 3: the file is
// listed that often), then the file. An unknown kind takes the first byte's choice.
struct LoadInput {
  const LoadKind* kind;
  int copies = 1;
  std::string_view file;
};

LoadInput ParseLoadInput(std::string_view input) {
  std::string_view first, rest;
  SplitFirstLine(input, &first, &rest);
  LoadInput in{nullptr, 1, rest};
  const size_t blank = first.find(' ');
  const std::string_view name = first.substr(0, blank);
  for (const LoadKind& k : kLoadKinds)
    if (name == k.name) in.kind = &k;
  if (!in.kind) {
    const size_t n = sizeof kLoadKinds / sizeof kLoadKinds[0];
    in.kind = &kLoadKinds[input.empty() ? 0 : static_cast<unsigned char>(input[0]) % n];
  }
  if (blank != std::string_view::npos && blank + 1 < first.size()) {
    const char c = first[blank + 1];
    if (c >= '1' && c <= '3') in.copies = c - '0';
  }
  return in;
}

// Loads the input into slot 1 of the experiment set; the experiment when it loaded.
CExperiment* LoadInputExperiment(std::string_view input, TXLAWindow* window) {
  const LoadInput in = ParseLoadInput(input);
  InputFile(in.kind->file, in.file);
  std::string names;
  for (int k = 0; k < in.copies; ++k) names += std::string(k ? " " : "") + in.kind->file;
  AllocateExperimentArray();
  auto* x = new CExperiment();
  ppAllExperiments[1] = x;
  x->ExperimentType = in.kind->type;
  if (!x->LoadData(window, ScratchDir().c_str(), names.c_str(), in.kind->type)) return nullptr;
  return x;
}

}  // namespace

void ScanFile(std::string_view input) {
  const std::string path = InputFile("scan.RA1", input);
  XLAPARAMETER h;
  int n = 0;
  float *r = nullptr, *a = nullptr, *s = nullptr;
  bool timeOk = false;
  std::string why;
  if (LoadXLAFile(path.c_str(), &h, &n, &r, &a, &s, &timeOk, 0.0f, &why)) {
    Free(r);
    Free(a);
    Free(s);
  }
}

void LoadData(std::string_view input) {
  LoadInputExperiment(input, nullptr);
  EndInput();
}

void LoadThenPaint(std::string_view input) {
  {
    TXLAWindow window;
    window.SetClientSize({700, 500});
    if (CExperiment* x = LoadInputExperiment(input, &window)) {
      x->RescaleToShowAllExperiments();
      platform::RecordingDC dc;
      window.Paint(dc, true, platform::Rect{0, 0, 700, 500});
    }
  }
  EndInput();
}

// The three titration readers on one file, then the companion read for the count they found.
void TitrationFiles(std::string_view input) {
  const std::string path = InputFile("run.itc", input);
  int n = 0, m = 0;
  float *x = nullptr, *y = nullptr, *v = nullptr, *Xt = nullptr, *Mt = nullptr, *q = nullptr;
  float V0 = 0;
  auto release = [&] {
    for (float** p : {&x, &y, &v, &Xt, &Mt, &q}) Free(*p);
  };
  if (LoadBindWorksITCFile(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0)) release();
  if (LoadVPITCFileAll(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &q)) release();
  int* samples = nullptr;
  float*** thermogram = nullptr;
  if (LoadKESTINITCFile(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &q, &m, &samples,
                        &thermogram)) {
    release();
    FreeThermogram(m, samples, thermogram);
  }
}

// The companion: the first line holds the count of rows expected (1 to 10000).
void TitrationCompanion(std::string_view input) {
  std::string_view first, rest;
  SplitFirstLine(input, &first, &rest);
  int n = 0;
  for (char c : first.substr(0, 5))
    if (c >= '0' && c <= '9') n = 10 * n + (c - '0');
  if (n < 1) n = 1;
  const std::string path = InputFile("run.error-dat", rest);
  float *lower = nullptr, *upper = nullptr;
  if (ReadITCErrorFile(path.c_str(), n, &lower, &upper)) {
    Free(lower);
    Free(upper);
  }
}

void LightScatteringFile(std::string_view input) {
  const std::string path = InputFile("curve.dlsdat", input);
  for (bool intensity : {false, true}) {
    DLSPARAMETER h{};
    int n = 0;
    float *t = nullptr, *c = nullptr;
    std::string note, why;  // the texts of a damaged line and of a refusal
    if (LoadDLSFile(path.c_str(), &h, &n, &t, &c, intensity, &note, &why)) {
      Free(t);
      Free(c);
    }
  }
}

// The converters, chosen by name on the first line (an unknown name: the first byte's choice);
// their output goes to the scratch folder.
void Converters(std::string_view input) {
  static const char* const kNames[] = {"v7", "v6", "v4", "sos", "2638", "photocor",
                                       "alv", "brookhaven", "brookhavendos", "2col", "2colg2m1"};
  constexpr int kCount = sizeof kNames / sizeof kNames[0];
  std::string_view first, rest;
  SplitFirstLine(input, &first, &rest);
  int pick = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % kCount;
  for (int k = 0; k < kCount; ++k)
    if (first == kNames[k]) pick = k;
  const std::string in = InputFile("export.txt", rest);
  const std::string out = ScratchDir() + "/converted.dlsdat";
  const char* i = in.c_str();
  const char* o = out.c_str();
  switch (pick) {
    case 0: MakeDLSFilesDynamicsV7(i, o, 1.33f, 1.0f, 633, 90, 20); break;
    case 1: MakeDLSFilesDynamicsV6(i, o, 1.33f, 1.0f, 633, 90, 20); break;
    case 2: MakeDLSFilesDynamicsV4(i, o, 1.33f, 1.0f, 633, 90, 20, 200); break;
    case 3: MakeDLSFiles(i, o, "", 1.33f, 1.0f, 200, 90, 633); break;
    case 4: MakeDLSFiles2638(i, o, "", 1.33f, 1.0f, 200, true); break;
    case 5: MakeDLSFilesPhotoCor(i, o); break;
    case 6: MakeALVFile(i, o); break;
    case 7: MakeBrookhavenFile(i, o); break;
    case 8: MakeBrookhavenFileDOS(i, o); break;
    case 9: Make2colDLSFile(i, o, 1e-6f, 1000, 20, 0, 1000, 1.33f, 1.0f, 90, 633); break;
    case 10: Make2colDLSFileg2m1(i, o, 20, 0, 1000, 1.33f, 1.0f, 90, 633); break;
  }
}

// Speed-step files, then the same bytes as a method file.
void RotorProfiles(std::string_view input) {
  const std::string steps = InputFile("speedsteps.txt", input);
  {
    CRotorSpeedProfile p;
    p.LoadRotorSpeedProfile(steps.c_str());
  }
  const std::string method = InputFile("method.equ", input);
  CRotorSpeedProfile p;
  p.LoadRotorSpeedProfileEQU(method.c_str());
}

// An experiment file (.xp) read into a new experiment; the data files it names are looked for
// beside it, where three velocity scans 00001.RA1 to 00003.RA1 lie (the lines after the data
// files are read only when the data loads). A temperature or global vbar out of its range is
// not taken.
void ExperimentFile(std::string_view input) {
  for (int k = 1; k <= 3; ++k) InputFile(PrintfText("%05d.RA1", k), VelocityScanText(600 * k, 0.5));
  const std::string path = InputFile("run.xp", input);
  AllocateExperimentArray();
  {
    TXLAWindow window;
    auto x = std::make_unique<CExperiment>();
    const float temperature = x->fAverageTemperature, vbar = VBAR20;
    x->ReloadExperiment(&window, path.c_str());
    if (x->fAverageTemperature != temperature &&
        !TemperatureRangeError("", x->fAverageTemperature).empty())
      Fail("experiment file: a temperature out of range taken");
    ExpectVbarKept("experiment file", vbar);
  }
  EndInput();
}

// A configuration file read by the main window (its experiment entries point into the scratch
// folder, where nothing but the input exists). A global vbar out of its range is not taken.
void ConfigurationFile(std::string_view input) {
  const std::string path = InputFile("run.velcaro", input);
  AllocateExperimentArray();
  {
    TXLAWindow window;
    const float vbar = VBAR20;
    window.ReadConfigFromFile(path.c_str());
    ExpectVbarKept("configuration file", vbar);
  }
  EndInput();
}

}  // namespace fuzz
