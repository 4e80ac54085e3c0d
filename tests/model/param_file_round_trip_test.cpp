// Write-then-read of every block: every value comes back, and one changed variable changes
// exactly that variable.
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/param_lines.h"
#include "model_fixture.h"

namespace {

// The value lines of the selected model's block, in file order.
void Collect(const std::vector<ParamLine>& lines, std::vector<const ParamLine*>* out) {
  for (const ParamLine& l : lines) {
    if (l.when && !l.when()) continue;
    if (l.kind == LineKind::Group || l.kind == LineKind::Presence)
      Collect(*l.group, out);
    else if (l.target)
      out->push_back(&l);
  }
}
std::vector<const ParamLine*> ValueLines() {
  std::vector<const ParamLine*> out;
  Collect(SelectedParamBlock()->lines, &out);
  return out;
}

double Get(const ParamLine& l) {
  switch (l.type) {
    case VarType::Int: return *static_cast<const int*>(l.target);
    case VarType::Bool: return *static_cast<const bool*>(l.target) ? 1 : 0;
    case VarType::Float: return *static_cast<const float*>(l.target);
    case VarType::Double: return *static_cast<const double*>(l.target);
    case VarType::None: break;
  }
  return 0;
}
// A value other than the current one that needs every digit of its type to come back (one step
// above a short decimal; k makes values distinct).
void SetOther(const ParamLine& l, int k) {
  const double now = Get(l);
  if (l.kind == LineKind::Flag) {
    const double v = now != 0 ? 0 : 1;  // the flag as the file has it, inverted
    if (l.type == VarType::Bool) {
      *static_cast<bool*>(l.target) = v != 0;
    } else {
      *static_cast<int*>(l.target) = static_cast<int>(v);
    }
    return;
  }
  switch (l.type) {
    case VarType::Int: *static_cast<int*>(l.target) = static_cast<int>(now) + 1 + k % 3; break;
    case VarType::Float: {
      float v = std::nextafter(2.25f + 0.25f * static_cast<float>(k % 16), HUGE_VALF);
      if (l.kind == LineKind::FitTol) v = 0.02f;
      *static_cast<float*>(l.target) = v == now ? v + 0.125f : v;
      break;
    }
    case VarType::Double: {
      double v = l.kind == LineKind::DoubleE ? 2.5e-6 * (k % 5 + 1) : 2.25 + 0.25 * (k % 16);
      v = std::nextafter(v, HUGE_VAL);
      *static_cast<double*>(l.target) = v == now ? v + 0.125 : v;
      break;
    }
    default: break;
  }
}

// Keys and the flags that select them.
struct Model {
  bool* flag;
  bool* wavelength;
  int key;
};
std::vector<Model> AllModels() {
  std::vector<Model> models;
  for (const ModelCatalogueEntry& e : ModelCatalogue()) {
    GlobalModelState& s = TheGlobalModelState();
    models.push_back({&(s.*e.flag), e.wavelengthFlag ? &(s.*e.wavelengthFlag) : nullptr, e.key});
  }
  return models;
}

// Variables that a block's reader gives fixed or derived values whatever the file says.
std::set<const void*> FixedByReader(int key) {
  // The reader's parameter checks clear the floating flags of a discrete species that takes no
  // part (a fresh state has none); the writer floats the concentration of every present species
  // while bAutoVaryConc is set, and the species-analysis reader does so whatever the file says.
  std::set<const void*> s;
  for (int i = 1; i <= NMAXCOMPONENTS; ++i)
    s.insert({&piVaryConc[i], &piVarySed[i], &piVaryDiffCoeff[i]});
  if (key == cfkey)
    s.insert({&ihomoassocincompn, &bSedEqMassConservation, &bFitkcdepsSelfAssoc,
              &bWithNonPartiSpec, &bFitNonPartiMass, &bFitNonPartiVbar, &bFitNonPartiS,
              &bFitNonPartiConc, &VaryEqSecondVirialB, &EqSecondVirialB});
  if (key == velboundkey)
    for (int i = 1; i <= NMAXCOMPONENTS; ++i) s.insert({&pfConcentration[i], &piComponentExist[i]});
  return s;
}

class RoundTripTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Thousands of small files: a memory file system where there is one.
    if (std::filesystem::is_directory("/dev/shm"))
      shm = std::make_unique<testing_support::TempDir>("/dev/shm");
    dir = shm ? shm->path().string() : home.File("rt");
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    shm.reset();
    ModelTest::TearDown();
  }
  void Fresh(const Model& m) {
    testing_support::ResetAllState();
    VELCAROPATH = home.path().string() + "/";
    IniModelFileNames();
    Select(*m.flag, m.wavelength);
  }
  std::unique_ptr<testing_support::TempDir> shm;  // the folder in /dev/shm, removed with it
  std::string dir;
};

TEST_F(RoundTripTest, EveryValueOfEveryBlockComesBack) {
  for (const Model& m : AllModels()) {
    SCOPED_TRACE(m.key);
    Fresh(m);
    const std::vector<const ParamLine*> lines = ValueLines();
    for (size_t k = 0; k < lines.size(); ++k) SetOther(*lines[k], static_cast<int>(k));
    // The blocks with a non-ideality selector: the self-association ones keep the
    // self-association mode, the two-component ones the hetero-association mode.
    const std::set<int> self = {148, 124, 100, 18, 10, 12, 9, 13};
    const std::set<int> hetero = {111, 1112, 1113, 1114, 1115, 112, 116, 212, 222, 223};
    if (self.count(m.key)) bNonidealSelfAssoc = true;
    if (hetero.count(m.key)) bNonidealHeteroAssoc = true;
    bSimAnnealMin = true;
    std::vector<float> fluorophores;
    if (bFloMultiContiDisc) {
      pFLUOROPHORES = new CAllFluorophores();
      pFLUOROPHORES->Allocate(3);
      pFLUOROPHORES->IsActive[2] = true;
      pFLUOROPHORES->LaserConeDiameter = 0.25f;
      pFLUOROPHORES->pFLO[3].pRateConstantsOn[1] = 1.5f;
      pFLUOROPHORES->StraightenOutRecoveryLevels();
      fluorophores = pFLUOROPHORES->CreateListofTotalNumberOfParametersToBeSaved();
    }
    std::vector<double> written;
    for (const ParamLine* l : lines) written.push_back(Get(*l));
    const std::string path = dir + "/round.txt";
    ASSERT_TRUE(window->SaveGlobalParams(path.c_str()));

    Fresh(m);
    ASSERT_TRUE(window->ReadGlobalParams(path.c_str(), true));
    EXPECT_TRUE(ui().LogOf("messagebox").empty());
    const std::set<const void*> fixed = FixedByReader(m.key);
    for (size_t k = 0; k < lines.size(); ++k) {
      if (fixed.count(lines[k]->target)) continue;
      EXPECT_FLOAT_EQ(static_cast<float>(Get(*lines[k])), static_cast<float>(written[k]))
          << LineLabel(*SelectedParamBlock(), *lines[k]);
    }
    if (self.count(m.key) && m.key != cfkey) {
      EXPECT_TRUE(bNonidealSelfAssoc);
    }
    if (hetero.count(m.key)) {
      EXPECT_TRUE(bNonidealHeteroAssoc);
    }
    EXPECT_TRUE(bSimAnnealMin);
    if (bFloMultiContiDisc) {
      EXPECT_EQ(pFLUOROPHORES->CreateListofTotalNumberOfParametersToBeSaved(), fluorophores);
    }
    ui().ClearLog();
  }
}

TEST_F(RoundTripTest, OneChangedVariableChangesExactlyThatVariable) {
  for (const Model& m : AllModels()) {
    SCOPED_TRACE(m.key);
    const std::string path = dir + "/mutation.txt";
    Fresh(m);
    ASSERT_TRUE(window->SaveGlobalParams(path.c_str()));
    Fresh(m);
    ASSERT_TRUE(window->ReadGlobalParams(path.c_str(), true));
    const std::vector<const ParamLine*> lines = ValueLines();
    std::vector<double> reference;
    for (const ParamLine* l : lines) reference.push_back(Get(*l));
    const std::set<const void*> fixed = FixedByReader(m.key);

    for (size_t changed = 0; changed < lines.size(); ++changed) {
      if (fixed.count(lines[changed]->target)) continue;
      Fresh(m);
      SetOther(*lines[changed], static_cast<int>(changed));
      ASSERT_TRUE(window->SaveGlobalParams(path.c_str()));
      Fresh(m);
      ASSERT_TRUE(window->ReadGlobalParams(path.c_str(), true));
      std::vector<size_t> differ;
      for (size_t k = 0; k < lines.size(); ++k)
        if (!fixed.count(lines[k]->target) && Get(*lines[k]) != reference[k]) differ.push_back(k);
      ASSERT_EQ(differ, std::vector<size_t>{changed})
          << LineLabel(*SelectedParamBlock(), *lines[changed]);
    }
  }
}

// Save, read and save again gives the same bytes for every model, from its defaults with the
// sedimentation of an absent species 3 floating, and with every value of the block changed
// (the reader's fixed values then differ from the state written).
TEST_F(RoundTripTest, SaveReadSaveIsByteStable) {
  const std::string first = dir + "/first.txt", second = dir + "/second.txt";
  for (const Model& m : AllModels()) {
    SCOPED_TRACE(m.key);
    for (bool everyValue : {false, true}) {
      SCOPED_TRACE(everyValue);
      Fresh(m);
      piVarySed[3] = 1;
      if (everyValue) {
        const std::vector<const ParamLine*> lines = ValueLines();
        for (size_t k = 0; k < lines.size(); ++k) SetOther(*lines[k], static_cast<int>(k));
        if (m.key == cfkey) bNonidealSelfAssoc = true;  // the model fixes it off
      }
      ASSERT_TRUE(window->SaveGlobalParams(first.c_str()));
      Fresh(m);
      ASSERT_TRUE(window->ReadGlobalParams(first.c_str(), true));
      ASSERT_TRUE(window->SaveGlobalParams(second.c_str()));
      EXPECT_EQ(testing_support::ReadFile(second), testing_support::ReadFile(first));
      ui().ClearLog();
    }
  }
}

}  // namespace
