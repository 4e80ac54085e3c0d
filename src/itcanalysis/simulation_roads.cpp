// Command 580: simulated titration configurations, one (the single road) or a series over a grid
// of cell concentrations (the series road), from template experiments the user edits.
// More templates than experiment slots are refused before any is made; limits, ratios and the
// reference Kd must be above 0 (asked again); a configuration that fails is left out of the series
// name list and the series goes on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/template_experiments.h"
#include "itcanalysis/series_list.h"
#include "itcanalysis/simulated_titration.h"
#include "itcanalysis/simulation_roads.h"
#include "itc/simulation_templates.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"

namespace {

// Asks for the settings of a simulation, lets the user edit template experiments, and hands them
// to the configuration maker once or once per grid point. The command first empties the experiment
// set, because templates are placed straight into its slots for editing. They are taken out again
// before simulating, since the maker fills and empties that same set. In the series road each
// configuration that succeeds is added to the series name list, which is written to disk at the
// end. Lists of templates, injections, ratios and concentrations are 1-based, with entry 0 as
// filler.
constexpr const char* kSingleCaption = "simulate ITC config";
constexpr const char* kSeriesCaption = "simulate ITC config series";
constexpr int kSeriesTextX = 50, kSeriesTextY = 70;  // progress text, client pixels

// ---- Prompts: text, default, and what an answer must be ----
enum class SeriesAnswer { AsGiven, NotNegative, AboveZero };
enum class SeriesPrompt {
  NoiseConstant, NoiseFactor, RefKd, NumberOfCells1d, NumberOfCells2d, MinCell, MaxCell,
  KdRatioCount, CellRatioCount, KdRatio, KdRatioMin, KdRatioMax, CellRatio, CellRatioMin,
  CellRatioMax, TellingMinRm, Replicates,
};
struct PromptSpec {
  SeriesPrompt id;
  const char* text;
  float defaultValue;  // for RefKd and the cell limits the caller gives the default
  SeriesAnswer answer;
};
// Entries are found by id, so their order is free, but each prompt needs one: an id without an
// entry would get the first entry's text and default.
const PromptSpec kSeriesPrompts[] = {
    {SeriesPrompt::NoiseConstant, "constant noise contribution:", 100, SeriesAnswer::NotNegative},
    {SeriesPrompt::NoiseFactor, "noise ~ (cell conc/uM) factor:", 0, SeriesAnswer::NotNegative},
    {SeriesPrompt::RefKd, "reference Kd for simulation:", 0, SeriesAnswer::AboveZero},
    {SeriesPrompt::NumberOfCells1d, "number of cell concentrations:", 1, SeriesAnswer::AsGiven},
    {SeriesPrompt::NumberOfCells2d, "number of cell concentrations in series:", 1, SeriesAnswer::AsGiven},
    {SeriesPrompt::MinCell, "minimal cell concentration:", 0, SeriesAnswer::AboveZero},
    {SeriesPrompt::MaxCell, "maximal cell concentration:", 0, SeriesAnswer::AboveZero},
    {SeriesPrompt::KdRatioCount, "# of syringe/Kd ratios per config:", 1, SeriesAnswer::AsGiven},
    {SeriesPrompt::CellRatioCount, "# of syringe/cell ratios per config:", 3, SeriesAnswer::AsGiven},
    {SeriesPrompt::KdRatio, "final [titrant]/Kd ratio:", 3, SeriesAnswer::AboveZero},
    {SeriesPrompt::KdRatioMin, "minimum final [titrant]/Kd ratio:", 1, SeriesAnswer::AboveZero},
    {SeriesPrompt::KdRatioMax, "maximum final [titrant]/Kd ratio:", 10, SeriesAnswer::AboveZero},
    {SeriesPrompt::CellRatio, "use syringe/cell ratio:", 10, SeriesAnswer::AboveZero},
    {SeriesPrompt::CellRatioMin, "minimum syringe/cell ratio:", 3, SeriesAnswer::AboveZero},
    {SeriesPrompt::CellRatioMax, "maximum syringe/cell ratio:", 30, SeriesAnswer::AboveZero},
    {SeriesPrompt::TellingMinRm, "minimal Rm ratio:", 1.3f, SeriesAnswer::AsGiven},
    {SeriesPrompt::Replicates, "# of replicates per condition", 1, SeriesAnswer::AsGiven},
};

const PromptSpec& SpecOf(SeriesPrompt id) {
  for (const PromptSpec& p : kSeriesPrompts)
    if (p.id == id) return p;
  return kSeriesPrompts[0];
}

// Asks one series value; false on cancel. A value that must be above 0 is asked again.
bool AskSeries(platform::AppWindow* pWind, SeriesPrompt id, float* value, float givenDefault = NAN) {
  const PromptSpec& p = SpecOf(id);
  // NaN stands for "no default given", which leaves 0 usable as a real default.
  const float def = std::isnan(givenDefault) ? p.defaultValue : givenDefault;
  for (;;) {
    float v = def;
    // Only these two prompts use GetCount. The ratio counts and replicates come in as plain
    // floats, and their callers round them down.
    const bool count = id == SeriesPrompt::NumberOfCells1d || id == SeriesPrompt::NumberOfCells2d;
    const bool given = count ? GetCount(pWind, &v, def, true, p.text, kSeriesCaption)
                             : GetFloat(pWind, &v, def, true, p.text, kSeriesCaption);
    // On cancel *value is left as the caller set it.
    if (!given) return false;
    // A negative noise value is silently turned into 0, whereas a value that must be above 0 is
    // asked again. The negated test below also catches NaN.
    if (p.answer == SeriesAnswer::NotNegative && v < 0) v = 0;
    if (p.answer == SeriesAnswer::AboveZero && !(v > 0)) {
      platform::MessageBox("please enter a value above 0", kSeriesCaption, platform::Buttons::Ok,
                           platform::Icon::None, pWind);
      continue;
    }
    *value = v;
    return true;
  }
}

// Any answer other than Yes counts as no.
bool AskSeriesQuestion(platform::AppWindow* pWind, const char* text, const char* caption) {
  return platform::MessageBox(text, caption, platform::Buttons::YesNo, platform::Icon::None,
                              pWind) == platform::Answer::Yes;
}

void ShowSeriesText(platform::AppWindow* pWind, const std::string& text) {
  // Progress text is optional: without a backend or a device context it is skipped and the
  // simulation continues.
  if (platform::Backend* backend = platform::InstalledBackend()) {
    auto dc = backend->WindowDC(*pWind);
    if (dc) dc->TextOut(kSeriesTextX, kSeriesTextY, text);
  }
}

// The templates of one road with their injection lists (1-based). They sit in the experiment
// set only while edited and are released with the road.
struct RoadTemplates {
  // These pointers own the templates; the experiment set only borrows them while they are edited.
  std::vector<std::unique_ptr<CExperiment>> t;
  std::vector<float> pfninj, pinjvols;
  int n = 0;

  // Every template starts with 30 injections of 10 µL. The lists have n + 1 entries so that
  // template i sits at index i.
  RoadTemplates(int count, float syringe) : n(count) {
    t.resize(static_cast<size_t>(n) + 1);
    pfninj.assign(static_cast<size_t>(n) + 1, 30.0f);
    pinjvols.assign(static_cast<size_t>(n) + 1, 10.0f);
    for (int i = 1; i <= n; ++i) t[static_cast<size_t>(i)] = MakeTitrationTemplate(syringe);
  }
  // The destructor body runs before the members are destroyed, so the set's slots are cleared
  // before the templates they point to are freed. This also covers a cancelled edit that leaves
  // templates in the set.
  ~RoadTemplates() { TakeOutOfSet(); }
  RoadTemplates(const RoadTemplates&) = delete;
  RoadTemplates& operator=(const RoadTemplates&) = delete;

  CExperiment* at(int i) { return t[static_cast<size_t>(i)].get(); }
  std::vector<CExperiment*> Pointers() {
    // Entry 0 stays null, in line with the 1-based injection lists. The pointers are borrowed and
    // valid only as long as this object lives.
    std::vector<CExperiment*> p(t.size(), nullptr);
    for (size_t i = 1; i < t.size(); ++i) p[i] = t[i].get();
    return p;
  }
  // Empties every slot of the set that holds one of the templates.
  void TakeOutOfSet() {
    // The slot array may not have been allocated yet.
    if (!ppAllExperiments) return;
    for (int s = 1; s <= iMaxExp; ++s)
      for (auto& x : t)
        if (x && ppAllExperiments[s] == x.get()) ppAllExperiments[s] = nullptr;
  }
};

// Editing of the templates; false when a cancelled prompt ends the series road.
bool EditTemplates(platform::AppWindow* pWind, RoadTemplates& r, bool series, bool allSame) {
  AllocateExperimentArray();
  for (int i = 1; i <= r.n; ++i) {
    CExperiment* x = r.at(i);
    const size_t k = static_cast<size_t>(i);
    // Each template starts from the one before it, so edits carry forward: a volume entered for
    // template 1 is the default offered for template 2.
    if (i > 1) {
      CopyXpITCParameters(r.at(i - 1), x);
      r.pfninj[k] = r.pfninj[k - 1];
      r.pinjvols[k] = r.pinjvols[k - 1];
    }
    // The slot is overwritten without a look at its content, so the set must be empty beforehand
    // and n no larger than iMaxExp. The command and both roads see to this.
    ppAllExperiments[i] = x;
    x->iExperimentNumber = i;
    char name[64];
    std::snprintf(name, sizeof name, "simulated_ITC_xp_#_%d", i);
    SetTemplateFileName(*x, name);
    // With equal parameters only the first template is edited; the others have already received
    // its values above.
    if (series && allSame && i > 1) continue;
    float v = r.pfninj[k];
    // Cancelling ends the series road, but in the single road it just keeps the value carried
    // over. The volume prompt below works the same way.
    if (GetCount(pWind, &v, r.pfninj[k], true, "number of injections:", name))
      r.pfninj[k] = v;
    else if (series)
      return false;
    v = r.pinjvols[k];
    if (GetFloat(pWind, &v, r.pinjvols[k], true, "injection volume (all equal):", name))
      r.pinjvols[k] = v;
    else if (series)
      return false;
    bool& silenced = bAddExperimentSILENCED;
    const bool before = silenced;
    silenced = true;
    Commands(pWind)->CmModifyExperiment(i);
    silenced = before;
  }
  CheckXpTypes();
  // Runs while all the templates are still in the set.
  Commands(pWind)->CmFitParams();
  // The maker deletes whatever is in the set when it empties it, so a template left there would be
  // freed twice.
  r.TakeOutOfSet();
  CheckXpTypes();
  return true;
}

// More templates than slots cannot be edited: refused before any is made.
bool TemplatesFit(platform::AppWindow* pWind, int n, const char* caption) {
  if (n <= iMaxExp) return true;
  char text[160];
  std::snprintf(text, sizeof text, "%d templates would exceed the %d experiment slots", n, iMaxExp);
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, pWind);
  return false;
}

bool AskSavePath(platform::AppWindow* pWind, const char* title, std::string* path) {
  platform::FileDialogSpec spec;
  spec.title = title;
  spec.filters = {{"velcaro configuration (*.velcaro)", "*.velcaro"}, {"All Files (*.*)", "*.*"}};
  spec.defaultExt = "velcaro";
  std::string chosen;
  if (!platform::SaveFileDialog(spec, chosen, pWind) || chosen.empty()) return false;
  // The extension is forced: "a.txt" becomes "a.velcaro".
  const PathParts p = SplitPath(chosen);
  *path = p.drive + p.dir + p.name + ".velcaro";
  return true;
}

// A ratio list: one value, or count values spaced geometrically between two limits.
bool AskRatios(platform::AppWindow* pWind, int count, SeriesPrompt one, SeriesPrompt lo, SeriesPrompt hi,
               std::vector<float>* ratios) {
  // A single ratio is stored behind a filler entry, so callers index from 1 and take the size
  // minus 1 as the number of ratios.
  if (count == 1) {
    float v = 0;
    if (!AskSeries(pWind, one, &v)) return false;
    *ratios = {0.0f, v};
    return true;
  }
  float a = 0, b = 0;
  if (!AskSeries(pWind, lo, &a) || !AskSeries(pWind, hi, &b)) return false;
  *ratios = GeometricGrid(a, b, count);
  return true;
}

// Everything the series road asks before the templates; false when it ends.
bool AskSeriesSettings(platform::AppWindow* pWind, ITCSeriesSettings& s) {
  // The first cancelled prompt ends the questions, because || skips the second.
  if (!AskSeries(pWind, SeriesPrompt::NoiseConstant, &s.NoiseConstant) ||
      !AskSeries(pWind, SeriesPrompt::NoiseFactor, &s.NoiseCellConcPropFact))
    return false;
  return true;
}

}  // namespace

// ---- The single road ----
void GenerateITCConfig(platform::AppWindow* pWind) {
  std::string path;
  if (!AskSavePath(pWind, "enter filename to save ITC config", &path)) return;
  float answer = 1;
  GetCount(pWind, &answer, 1, true, "number of experiments in config:", kSingleCaption);
  // Rounds down, so 2.7 gives 2 experiments. Too many are cut to the slot limit here, while the
  // series road refuses a template total that is too large.
  int n = FloorToInt(answer);
  if (n > iMaxExp) {
    n = iMaxExp;
    platform::MessageBox("nxps was limited to iMaxExp", kSingleCaption, platform::Buttons::Ok,
                         platform::Icon::None, pWind);
  }
  if (n < 1) return;
  RoadTemplates r(n, 100.0f);
  // The result can be ignored, since false is returned only for a series.
  EditTemplates(pWind, r, false, false);
  // Passing false keeps the finished configuration loaded in the set.
  MakeSimulatedITCconfigFromScratch(false, pWind, path, n, r.Pointers(), r.pfninj, r.pinjvols);
}

// ---- The series road ----
void GenerateITCConfigSeries(platform::AppWindow* pWind) {
  // The old list and results are dropped before the first question, so they are gone even if the
  // user stops there.
  DeleteConfigFileNames();
  if (!AskSeriesQuestion(pWind, "model and model parameters set?", kSeriesCaption)) return;
  std::string chosen;
  if (!AskSavePath(pWind, "enter filename to save ITC config series", &chosen)) return;
  const PathParts p = SplitPath(chosen);
  // Choosing "D/a.velcaro" gives the series folder "D/a.velcaro_series". It is created before the
  // remaining questions, so a later cancel leaves it behind.
  const std::string seriesFolder = p.drive + p.dir + p.name + ".velcaro_series";
  if (!platform::CreateFolder(seriesFolder)) {
    platform::MessageBox("could not create new directory", "", platform::Buttons::Ok,
                         platform::Icon::None, pWind);
    return;
  }
  ITCSeriesSettings s;
  if (!AskSeriesSettings(pWind, s)) return;
  int dimension = 0;
  if (AskSeriesQuestion(pWind, "1-d map of cell concs?", kSeriesCaption)) {
    dimension = 1;
  } else if (AskSeriesQuestion(pWind, "2-d map of cell concs?", kSeriesCaption)) {
    dimension = 2;
  } else {
    AskSeriesQuestion(pWind, "3-d map of 2 cell concs and injection volumes?", kSeriesCaption);
  }
  // Common ending of the road. The list files are written only when at least one configuration was
  // made, as an empty list cannot be written.
  auto finish = [&](RoadTemplates* r) {
    if (nConfigFileNames > 0) WriteConfigNamesToListFile();
    Commands(pWind)->ConfigUnknown();
    if (r) r->TakeOutOfSet();
    ShowSeriesText(pWind, "all done!   ");
  };
  if (dimension == 0) return finish(nullptr);
  SetSeriesKind(dimension);

  // Grid of cell concentrations.
  const float kdDefault = float(1e6 * std::pow(10.0, -double(logHetKa)));
  float count = 1;
  // The default Kd is 1e6 * 10^-logHetKa, so logHetKa = 6 offers 1. The two dimensions ask the
  // same two values in opposite order.
  if (dimension == 1) {
    if (!AskSeries(pWind, SeriesPrompt::RefKd, &s.RefKd, kdDefault) ||
        !AskSeries(pWind, SeriesPrompt::NumberOfCells1d, &count))
      return;
  } else if (!AskSeries(pWind, SeriesPrompt::NumberOfCells2d, &count) ||
             !AskSeries(pWind, SeriesPrompt::RefKd, &s.RefKd, kdDefault)) {
    return;
  }
  float cmin = 0, cmax = 0;
  // The reference Kd must be known by now, because it sets the defaults: a Kd of 1 offers limits
  // of 1 and 100.
  if (!AskSeries(pWind, SeriesPrompt::MinCell, &cmin, s.RefKd) ||
      !AskSeries(pWind, SeriesPrompt::MaxCell, &cmax, 100 * s.RefKd))
    return;
  // A grid has at least two points, so even the default answer of 1 gives 2.
  const int ncell = std::max(2, FloorToInt(count));
  s.pcellconcs = GeometricGrid(cmin, cmax, ncell);

  // Syringe rule and its ratios.
  float ratioCount = 1;
  if (AskSeriesQuestion(pWind, "for syringe concentration: Tellinghuisen formula?", kSeriesCaption)) {
    s.rule = SyringeRule::Tellinghuisen;
    // One dummy ratio of 1 makes the loops over ratios run exactly once under this rule.
    s.psyrcellratios = {0.0f, 1.0f};
    if (!AskSeries(pWind, SeriesPrompt::TellingMinRm, &s.TellingminRm)) return;
  } else {
    const bool kd = AskSeriesQuestion(pWind,
                             "for syringe concentration: final xfold Kd / 2fold final molar ratio "
                             "mininmum ?",
                             kSeriesCaption);
    s.rule = kd ? SyringeRule::Kd : SyringeRule::Ratio;
    if (!AskSeries(pWind, kd ? SeriesPrompt::KdRatioCount : SeriesPrompt::CellRatioCount,
                   &ratioCount))
      return;
    // An answer below 1 counts as 1, which makes AskRatios ask for a single value instead of two
    // limits.
    const int nr = std::max(1, FloorToInt(ratioCount));
    const bool asked =
        kd ? AskRatios(pWind, nr, SeriesPrompt::KdRatio, SeriesPrompt::KdRatioMin,
                       SeriesPrompt::KdRatioMax, &s.psyrcellratios)
           : AskRatios(pWind, nr, SeriesPrompt::CellRatio, SeriesPrompt::CellRatioMin,
                       SeriesPrompt::CellRatioMax, &s.psyrcellratios);
    if (!asked) return;
  }
  // Entry 0 is filler: {0, 10} is one ratio.
  const int nsyrcellratios = static_cast<int>(s.psyrcellratios.size()) - 1;

  float reps = 1;
  if (!AskSeries(pWind, SeriesPrompt::Replicates, &reps)) return;
  s.nreps = FloorToInt(reps);
  if (s.nreps > iMaxExp) {
    s.nreps = iMaxExp;
    platform::MessageBox("nreps was limited to iMaxExp", kSingleCaption, platform::Buttons::Ok,
                         platform::Icon::None, pWind);
  }
  if (s.nreps < 1) return;

  // Two replicates of three ratios make a set of 6 templates. A 2-d configuration holds two such
  // sets, one per cell concentration, so n is 12.
  const int perSet = s.nreps * nsyrcellratios;
  const int n = dimension == 1 ? perSet : 2 * perSet;
  if (!TemplatesFit(pWind, n, kSeriesCaption)) return;
  s.bAllXpsSameParams = AskSeriesQuestion(pWind, "all xp's same parameters?", kSeriesCaption);
  RoadTemplates r(n, dimension == 2 ? s.psyrcellratios[1] : 100.0f);
  if (!EditTemplates(pWind, r, true, s.bAllXpsSameParams)) return;

  // Prepares the set of templates starting at number first with cell concentration M0.
  auto prepare = [&](int first, float M0, float ratioCellConc) {
    for (int j = 1; j <= nsyrcellratios; ++j)
      for (int rep = 1; rep <= s.nreps; ++rep) {
        // Replicates vary fastest. With 2 replicates, first = 1, j = 2 and rep = 1 give template
        // 3; in a second set starting at 7, j = 3 and rep = 2 give 12.
        const int i = first + (j - 1) * s.nreps + rep - 1;
        const size_t k = static_cast<size_t>(i);
        // Total injected volume, 300 µL for 30 injections of 10 µL. The count is rounded down just
        // as the data file step does, so both agree on the number of injections.
        const float S = r.pinjvols[k] * std::floor(r.pfninj[k]);
        PrepareSeriesTemplate(*r.at(i), s, M0, ratioCellConc, j, rep, i, S);
      }
  };
  auto make = [&](const std::string& name, bool removeAll) {
    std::string path = seriesFolder + "/" + name + ".velcaro";
    ShowSeriesText(pWind, "creating configuration " + path + "   ");
    // On success path is replaced by the file inside the new folder, so "cellc_1.velcaro" becomes
    // "cellc_1.velcaro/cellc_1.velcaro". The list thus receives the real location, and the parent
    // of that folder is the series folder.
    const bool made = MakeSimulatedITCconfigFromScratch(removeAll, pWind, path, n, r.Pointers(),
                                                        r.pfninj, r.pinjvols);
    return made ? path : std::string();
  };
  char name[64];
  for (int k1 = 1; k1 <= ncell; ++k1) {
    const float c1 = s.pcellconcs[static_cast<size_t>(k1)];
    if (dimension == 1) {
      prepare(1, c1, c1);
      std::snprintf(name, sizeof name, "cellc_%d", k1);
      // The set is emptied after every configuration but the last, which stays loaded if it was
      // made.
      const std::string made = make(name, k1 < ncell);
      if (!made.empty()) AddConfigFileName(made, 1, c1, 0);
      continue;
    }
    for (int k2 = 1; k2 <= ncell; ++k2) {
      const float c2 = s.pcellconcs[static_cast<size_t>(k2)];
      // Both sets get c2 as the ratio concentration and differ in the cell concentration, c1 in
      // the first and c2 in the second. Every pair is made, so 3 concentrations give 9
      // configurations.
      prepare(1, c1, c2);
      prepare(perSet + 1, c2, c2);
      std::snprintf(name, sizeof name, "cellc_%d_cellc_%d", k1, k2);
      // Unlike the 1-d series, the set is emptied after the last configuration too.
      const std::string made = make(name, true);
      if (!made.empty()) AddConfigFileName(made, 2, c1, c2);
    }
  }
  finish(&r);
}

void GenerateITCxpsConfigCommand(platform::AppWindow* w) {
  // Has to come first: template editing writes directly into the slots and would otherwise
  // overwrite the pointers of loaded experiments.
  RemoveAllExperimentsOfSet(w);
  Commands(w)->ConfigUnknown();
  if (AskSeriesQuestion(w, "create series of configs?", kSingleCaption))
    GenerateITCConfigSeries(w);
  else
    GenerateITCConfig(w);
}
