// Experiment files read back: byte-identical round trips of every type, a changed field that
// comes back alone, and files cut after each line (older, shorter files and broken ones).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/titration_heats.h"
#include "experiment/xp_line_table.h"
#include "numeric/state.h"
#include "xp_fixture.h"

namespace {

using testing_support::ReadFile;

// Settings off the loaders' defaults that every type can carry, and those of its kind.
void Customize(CExperiment& x) {
  std::snprintf(x.Comment, 100, "round trip #1, kept");
  x.WeightExperiment = 2;
  x.xExtinctionCoeffC = 12345;
  x.PBFsmax = 50;
  x.ITCLocalMaxIncomp = 0.5f;
  x.bDataIsOriginal = false;
  x.MonteCarloNoise = 0.02;
  x.fBufferIonizationEnthalpy = 2.5f;
  x.deltaHapplocal = -7;
  x.DLSCoherenceAreas = 3;
  x.ITCBaseline = 0.5f;
  x.pLocalExtraConcs[2] = 1.5e-5f;
  switch (x.ExperimentType) {
    case ITC:
      x.ITCInicellconc = 10;
      x.ITCsyringconc = 100;
      x.ITCsyingeconcIniRef = 100;
      x.ITCcellvolume = 1400;
      x.blocalAutoVaryBaseline = false;
      x.bITCTitrateBintoA = false;
      x.bITCTitrateAintoB = true;
      x.VarydeltaHapplocal = 1;
      // The reader raises a left limit below the first molar ratio to it.
      x.FitLeftLim = x.ppRData[1][1];
      break;
    case SPRSOLCOMP:
      x.SurfCompBindFreeB = true;
      break;
    case FLUORESCENCEBIND:
    case ANISOTROPY:
      for (int k = 1; k <= NMAXSpectralChanges; ++k) {
        x.pSpectralChanges[k] = 0.1f * k;
        x.piFitSpectralChanges[k] = k % 2;
      }
      break;
    default:
      break;
  }
  if (x.XpCanExcludeInvididualDataPoints()) {
    int points[] = {0, 2, 3};
    x.UpdateExcludedIsothermDataPoints(points, 2, false);
  }
}

constexpr EXPERIMENTTYPE kEveryType[] = {SEDVELOCITY, ELECTROPHORESIS, SEDEQUILIBRIUM, MULTISEDEQ,
                                         DLS,         ISOTHERM,        ITC,            SURFBIND,
                                         SPRSOLCOMP,  FLUORESCENCEBIND, ANISOTROPY};

class XpRoundTripTest : public xp_test::XpTest {
 protected:
  std::string Written(EXPERIMENTTYPE type, const std::string& name) {
    auto x = Loaded(type);
    Customize(*x);
    const std::string path = dir.File(name);
    EXPECT_TRUE(x->SaveExperiment(nullptr, path.c_str()));
    return path;
  }
};

TEST_F(XpRoundTripTest, EveryTypeWritesBackByteForByteWithoutQuestions) {
  for (EXPERIMENTTYPE type : kEveryType) {
    SCOPED_TRACE("type " + std::to_string(type));
    const std::string first = Written(type, "first.xp");
    const std::string text = ReadFile(first);
    ui().ClearLog();
    auto y = Reloaded(first);
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(ui().Log().empty()) << ui().Log().front().text;
    EXPECT_EQ(ReadFile(first), text);  // not written again
    const std::string second = dir.File("second.xp");
    ASSERT_TRUE(y->SaveExperiment(nullptr, second.c_str()));
    EXPECT_EQ(ReadFile(second), text);
  }
}

// One field off its value, written and read into a fresh record: exactly that field differs
// from the record read from the unchanged file.
TEST_F(XpRoundTripTest, OneChangedFieldComesBackAlone) {
  using xpfile::Line;
  // Fields the reader sets from others (titrations turn the automatic baseline into a fitted
  // titration baseline) or keeps as loading made them.
  const std::set<std::string> derived = {"bWeightWithDataConfidenceLimit", "NFILES",
                                         "ExperimentType"};
  for (EXPERIMENTTYPE type : {SEDVELOCITY, ITC, SPRSOLCOMP, FLUORESCENCEBIND}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const std::string reference = Written(type, "reference.xp");
    auto base = Reloaded(reference);
    ASSERT_NE(base, nullptr);
    std::vector<const Line*> rows;
    int chosen = 0;
    for (const Line& l : xpfile::Lines()) {
      if (l.slot == chosen || !xpfile::ServesType(l.serves, type)) continue;
      chosen = l.slot;
      if (l.get && l.set && !derived.count(l.label)) rows.push_back(&l);
    }
    for (const Line* row : rows) {
      const std::string label = row->label;
      if (type == ITC && label == "blocalAutoVaryBaseline") continue;
      if (type != ITC && label == "VarydeltaHapplocal") continue;  // never fitted outside titrations
      SCOPED_TRACE(label);
      auto x = Loaded(type);
      Customize(*x);
      const double v = row->get(*x);
      double changed = row->form == xpfile::Form::kExponent ? 2 * v + 1e-6 : v + 0.003;
      if (row->form == xpfile::Form::kInteger) changed = (v == 0 || v == 1) ? 1 - v : v + 1;
      // Meniscus and limits stay where the fitting window keeps them.
      if (label == "Meniscus" || label == "FitRightLim") changed = v - 0.003;
      if (label == "rotor type") changed = 4;
      if (label == "titrationtype") changed = 5;
      if (label == "competitiontype") changed = 3;
      ASSERT_TRUE(row->set(*x, changed));
      const std::string path = dir.File("changed.xp");
      ASSERT_TRUE(x->SaveExperiment(nullptr, path.c_str()));
      auto y = Reloaded(path);
      ASSERT_NE(y, nullptr);
      for (const Line* other : rows) {
        // A two-component isotherm whose component C is absent has no signal of C.
        if (label == "bAllComponentCZero" && std::string(other->label).find("ExtinctionCoeffC") !=
                                                 std::string::npos)
          continue;
        const bool same = other->get(*y) == other->get(*base);
        EXPECT_EQ(same, other != row) << other->label << ": " << other->get(*y) << " vs "
                                      << other->get(*base);
      }
    }
  }
}

// Every number of the file, set to a value that needs all nine digits of a float (one step above
// a short decimal, 1e-6-sized local concentrations among them), is read back exactly.
TEST_F(XpRoundTripTest, EveryNumberComesBackToTheLastBit) {
  using xpfile::Line;
  for (EXPERIMENTTYPE type : {SEDVELOCITY, MULTISEDEQ, ITC, ISOTHERM}) {
    SCOPED_TRACE("type " + std::to_string(type));
    auto x = Loaded(type);
    Customize(*x);
    std::vector<const Line*> rows;
    int chosen = 0;
    for (const Line& l : xpfile::Lines()) {
      if (l.slot == chosen || !xpfile::ServesType(l.serves, type)) continue;
      chosen = l.slot;
      if (l.get && l.set && l.form != xpfile::Form::kInteger) rows.push_back(&l);
    }
    ASSERT_GT(rows.size(), 20u);
    for (const Line* row : rows) {
      const std::string label = row->label;
      const double v = row->get(*x);
      double near = v + 0.003;
      if (label == "Meniscus" || label == "FitRightLim") near = v - 0.003;
      if (label.rfind("pLocalConcentrations", 0) == 0) near = 1.0e-6 * (1 + row->slot);
      const float awkward = std::nextafter(static_cast<float>(near), HUGE_VALF);
      ASSERT_TRUE(row->set(*x, awkward)) << label;
    }
    const std::string path = dir.File("awkward.xp");
    ASSERT_TRUE(x->SaveExperiment(nullptr, path.c_str()));
    auto y = Reloaded(path);
    ASSERT_NE(y, nullptr);
    for (const Line* row : rows)
      EXPECT_EQ(row->get(*y), row->get(*x)) << row->label;
  }
}

// A heat table whose raw heats were made from its normalised heats with the entered syringe
// concentration (not the one the table was normalised with): the reload has the same raw heats,
// not the table's own column.
TEST_F(XpRoundTripTest, TitrationRawHeatsComeBackAsEntered) {
  auto x = Loaded(ITC);
  x->ITCsyringconc = x->ITCsyingeconcIniRef = 125;
  RebuildTitrationRawHeats(*x);
  const std::vector<float> entered(x->ppADataRef[1] + 1, x->ppADataRef[1] + 1 + x->NDAT[1]);
  ASSERT_EQ(entered, (std::vector<float>{-1.25f, -1.125f, -1.0f}));  // NDH x 1e-6 x 125 x 10
  const std::string path = dir.File("titration.xp");
  ASSERT_TRUE(x->SaveExperiment(nullptr, path.c_str()));
  auto y = Reloaded(path);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(std::vector<float>(y->ppADataRef[1] + 1, y->ppADataRef[1] + 1 + y->NDAT[1]), entered);
}

class XpCutFileTest : public XpRoundTripTest {
 protected:
  // The first lines of the file, each ended.
  static std::string Head(const std::vector<std::string>& lines, size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += lines[i] + "\n";
    return text;
  }
  static std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = ReadFile(path);
    for (std::string_view l : datatext::SplitLines(text)) lines.emplace_back(l);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // The line of the label (in full: followed by ")" or ":").
  static size_t IndexOf(const std::vector<std::string>& lines, const std::string& label) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find("(" + label + ")") != std::string::npos ||
          lines[i].find("(" + label + ":") != std::string::npos)
        return i;
    return lines.size();
  }
};

// A file that ends after the global hydration or later: the missing items take their defaults
// (or are asked for), and the file is written again in the current format.
TEST_F(XpCutFileTest, ShorterFilesTakeDefaultsAndAreWrittenAgain) {
  const std::string full = Written(SEDVELOCITY, "full.xp");
  const std::vector<std::string> lines = LinesOf(full);
  auto loaded = Loaded(SEDVELOCITY);  // what loading alone gives
  struct Default {
    const char* label;
    double value;  // NAN: the value loading gave stays
    double (*of)(const CExperiment&);
  };
  const Default defaults[] = {
      {"pathlength", 1.2, [](const CExperiment& x) { return double(x.Pathlength); }},
      {"rotor type", 0, [](const CExperiment& x) { return double(x.Rotor); }},
      {"pLocalExtraConcs[2]", 0, [](const CExperiment& x) { return double(x.pLocalExtraConcs[2]); }},
      {"xExtinctionCoeffC", 0, [](const CExperiment& x) { return double(x.xExtinctionCoeffC); }},
      {"PBFsmax", 0, [](const CExperiment& x) { return double(x.PBFsmax); }},
      {"ITCLocalMaxIncomp", 1, [](const CExperiment& x) { return double(x.ITCLocalMaxIncomp); }},
      {"Temperature", NAN, [](const CExperiment& x) { return double(x.fAverageTemperature); }},
      {"bDataIsOriginal", 1, [](const CExperiment& x) { return double(x.bDataIsOriginal); }},
      {"bUseMonteCarloResiduals", 1,
       [](const CExperiment& x) { return double(x.bUseMonteCarloResiduals); }},
      {"MonteCarloNoise", -1, [](const CExperiment& x) { return x.MonteCarloNoise; }},
      {"fBufferIonizationEnthalpy", 1.22f,
       [](const CExperiment& x) { return double(x.fBufferIonizationEnthalpy); }},
      {"deltaHapplocal", -10, [](const CExperiment& x) { return double(x.deltaHapplocal); }},
      {"DLSCoherenceAreas", 1, [](const CExperiment& x) { return x.DLSCoherenceAreas; }},
      {"ITCBaseline", 0, [](const CExperiment& x) { return double(x.ITCBaseline); }},
  };
  auto customized = Loaded(SEDVELOCITY);
  Customize(*customized);

  const size_t hydration = IndexOf(lines, "global HYDRATION");
  ASSERT_LT(hydration, lines.size());
  for (size_t kept = hydration + 1; kept < lines.size(); ++kept) {
    const std::string next = lines[kept];
    SCOPED_TRACE("cut before: " + next);
    const std::string cut = dir.Write("cut.xp", Head(lines, kept));
    // Blocks B and C follow the count of extra parameters whole or not at all.
    const bool insideBlock = next.find("ExtraConcs[") != std::string::npos;
    auto y = Reloaded(cut, !insideBlock);
    if (insideBlock) {
      EXPECT_EQ(ReadFile(cut), Head(lines, kept));
      continue;
    }
    ASSERT_NE(y, nullptr);
    const std::string text = ReadFile(cut);
    EXPECT_NE(text, Head(lines, kept));
    const std::string again = dir.File("again.xp");
    ASSERT_TRUE(y->SaveExperiment(nullptr, again.c_str()));
    EXPECT_EQ(text, ReadFile(again));
    for (const Default& d : defaults) {
      const bool present = IndexOf(lines, d.label) < kept;
      double expected = present ? d.of(*customized) : d.value;
      if (!present && std::isnan(d.value)) expected = d.of(*loaded);
      if (!present && d.value == -1) expected = y->ExperimentalNoise;
      EXPECT_NEAR(d.of(*y), expected, 1e-6) << d.label;
    }
  }
  // The file that ends after the hydration asked for the pathlength and the rotor type.
  const std::string cut = dir.Write("cut.xp", Head(lines, hydration + 1));
  ui().ClearLog();
  ui().PushText("1.5");
  ui().PushButton(platform::Answer::No);  // "save change?"
  ui().PushText("8");
  ASSERT_NE(Reloaded(cut), nullptr);
  std::vector<std::string> asked;
  for (const auto& e : ui().Log()) asked.push_back(e.kind == "prompt" ? "prompt " + e.caption : e.text);
  const std::vector<std::string> expected = {
      "old xp format - please enter pathlength", "prompt Pathlength", "save change?",
      "old xp format - please enter rotor type (0/4/8)", "prompt Rotor Type (0/4/8)",
      "old format - update?", "save change?", "save change?"};
  EXPECT_EQ(asked, expected);
  auto y = Reloaded(cut);
  ASSERT_NE(y, nullptr);
  EXPECT_FLOAT_EQ(y->Pathlength, 1.5f);
  EXPECT_EQ(y->Rotor, EIGHTHOLE);
}

// Cut before the global hydration or inside a block: refused, and nothing changes (neither the
// file nor the program-wide values the file would have set).
TEST_F(XpCutFileTest, CutsBeforeTheTailOrInsideBlocksAreRefused) {
  struct Fixture {
    EXPERIMENTTYPE type;
    const char* blockLabels[3];
  };
  const Fixture fixtures[] = {
      {SEDEQUILIBRIUM, {"ppMultiLocalConcentrations[", "pLocalExtraConcs[", "ppMultiLocalExtraConcs["}},
      {FLUORESCENCEBIND, {"pSpectralChanges[", "excluded point #", "ppMultiLocalExtraConcs["}},
      {SEDVELOCITY, {"ppMultiLocalExtraConcs[", "pLocalExtraConcs[", "pLocalExtraConcs["}},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE("type " + std::to_string(f.type));
    VBAR20 = 0.75f;
    HYDRATION = 0.25f;
    const std::vector<std::string> lines = LinesOf(Written(f.type, "full.xp"));
    VBAR20 = 0.73f;
    HYDRATION = 0.3f;
    const size_t hydration = IndexOf(lines, "global HYDRATION");
    for (size_t kept = 1; kept < lines.size(); ++kept) {
      bool refused = kept <= hydration;
      for (const char* label : f.blockLabels) refused = refused || lines[kept].find(label) != std::string::npos;
      if (!refused) continue;
      SCOPED_TRACE("cut before: " + lines[kept]);
      const std::string cut = dir.Write("cut.xp", Head(lines, kept));
      // Would overwrite the global vbar and hydration.
      if (kept > hydration) ui().PushButton(platform::Answer::Yes);
      Reloaded(cut, false);
      EXPECT_EQ(ReadFile(cut), Head(lines, kept));
      EXPECT_EQ(VBAR20, 0.73f);
      EXPECT_EQ(HYDRATION, 0.3f);
      EXPECT_EQ(ui().PendingAnswers(), 0u);
    }
  }
}

}  // namespace
