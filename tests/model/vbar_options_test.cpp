// Partial specific volume, compressibility and the mass-and-s form of the species.
#include <cmath>

#include "model/set_fixture.h"
#include "numeric/state.h"

namespace {

using platform::Answer;

// Drives the partial-specific-volume commands through the menu window. A test sets the
// program-wide state, queues its answers, presses a command with Find(id), then reads back the
// globals, the menu checks and the log. Queued answers must stand in the order the command asks
// for them.
class VbarTest : public SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    // At 1 the experiment's own vbar is returned even in the invariant-particle mode, so the tests
    // start from 0.
    rOZUROVIVU = 0;
    window->LoadEditionMenu(0);
  }
  // A hybrid model with velocity data and the invariant-particle mode on for s in 0..100 S.
  CExperiment* InvariantParticleMode() {
    CExperiment* x = Put(1, SEDVELOCITY);
    CheckXpTypes();
    window->Find(549);
    bInvariantParticleVBARoverwrite = true;
    fVaryVBARSmin = 0;
    fVaryVBARSmax = 100;
    // Global 0.73, alternative 0.70 and the experiment's own 0.75 all differ, so a result shows
    // which source was taken.
    VBAR20 = 0.73f;
    VBAR20alt = 0.70f;
    x->VBAR = 0.75f;
    return x;
  }
  bool Checked(int id) const {
    const platform::MenuItem* item = window->menu.Find(id);
    // An id that is not in the menu counts as unchecked.
    return item && item->checked;
  }
};

// Both range limits belong to the range: 0 and 100 S give 0.73, while 100.5 and -0.5 S fall back
// to 0.75. The alternative replaces that fallback, so 100.5 S then gives 0.70, but 50 S inside the
// range stays at 0.73.
TEST_F(VbarTest, SpeciesTakeTheGlobalVbarInsideTheRangeOnly) {
  CExperiment* x = InvariantParticleMode();
  const struct {
    float s;
    bool alternative;
    float vbar;
  } cases[] = {{100.0f, false, 0.73f}, {0.0f, false, 0.73f},  {100.5f, false, 0.75f},
               {-0.5f, false, 0.75f},  {100.5f, true, 0.70f}, {50.0f, true, 0.73f}};
  for (const auto& c : cases) {
    bUseVBAR20alt = c.alternative;
    EXPECT_FLOAT_EQ(x->GetCurrentVBAR(c.s), c.vbar) << c.s << (c.alternative ? " alt" : "");
  }
  // Outside the mode, or without a model that may vary vbar, the experiment's own value.
  bInvariantParticleVBARoverwrite = false;
  EXPECT_FLOAT_EQ(x->GetCurrentVBAR(50), 0.75f);
  // The mode goes back on so that the next condition alone decides the result.
  bInvariantParticleVBARoverwrite = true;
  rOZUROVIVU = 1;
  EXPECT_FLOAT_EQ(x->GetCurrentVBAR(50), 0.75f);
  rOZUROVIVU = 0;
  bMixContiDisc = false;
  bMonoDimer = true;
  EXPECT_FLOAT_EQ(x->GetCurrentVBAR(50), 0.75f);
}

TEST_F(VbarTest, FittingVbarNeedsADensityContrast) {
  InvariantParticleMode();
  // Switched off so that the command itself has to turn the mode on when it accepts, and leave it
  // off when it refuses.
  bInvariantParticleVBARoverwrite = false;
  Put(2, SEDVELOCITY);
  window->UpdateModelDependentMenu();
  ASSERT_TRUE(bFitVBARMenu);
  ui().ClearLog();
  window->Find(526);
  EXPECT_FALSE(bVaryVBAR);
  EXPECT_FALSE(bInvariantParticleVBARoverwrite);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "cannot fit for vbar, since no density contrast is available!");
  EXPECT_EQ(boxes[0].caption, "FIT VBAR");

  // Fresh records share one buffer density, hence the refusal above. For densities near 1 a float
  // resolves steps of about 1e-7, so this 1e-6 survives the addition and counts as a contrast.
  ppAllExperiments[2]->fBufferDensity = ppAllExperiments[1]->fBufferDensity + 1e-6f;
  ui().ClearLog();
  window->Find(526);
  EXPECT_TRUE(bVaryVBAR);
  EXPECT_TRUE(bInvariantParticleVBARoverwrite);
  EXPECT_TRUE(Checked(526));
  boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text,
            "now using invariant particle model to overwrite local xp vbar (allows fitting vbar).");
  // Pressing it again switches fitting off.
  window->Find(526);
  EXPECT_FALSE(bVaryVBAR);
  EXPECT_FALSE(Checked(526));
}

TEST_F(VbarTest, SetVbarAsksForTheRangeOnlyInTheInvariantParticleMode) {
  InvariantParticleMode();
  bInvariantParticleVBARoverwrite = false;
  ui().ClearLog();
  // Text prompts and message boxes take their answers from one queue: vbar, Yes, lower limit,
  // upper limit, No. The closing notice about xp #1 needs no answer of its own.
  ui().PushText("0.72");
  ui().PushButton(Answer::Yes);  // use the invariant particle model
  ui().PushText("1");
  ui().PushText("20");
  ui().PushButton(Answer::No);  // change nothing outside the range
  window->Find(218);
  EXPECT_FLOAT_EQ(VBAR20, 0.72f);
  EXPECT_TRUE(bInvariantParticleVBARoverwrite);
  EXPECT_FLOAT_EQ(fVaryVBARSmin, 1);
  EXPECT_FLOAT_EQ(fVaryVBARSmax, 20);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 3u);
  // A prompt is logged as question, line break, proposed value; the comparison stops at the break.
  EXPECT_EQ(prompts[0].text.substr(0, prompts[0].text.find('\n')),
            "global vbar at 20C (in xp1 vbar = 0.750)");
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text,
            "use invariant particle model and overwrite local xp vbar (allows fitting vbar)? "
            "(currently NO)");
  EXPECT_EQ(boxes[1].text, "outside this range, currently using local vbar values - change any of this?");
  EXPECT_EQ(boxes[2].text,
            "vbar(xp) is different from VBAR20 in xp #1 - this will be effective only outside 1.0 "
            "- 20.0 S");
}

TEST_F(VbarTest, CompressibilityByAnswersAndTheRotorSpeedPromptAlwaysProposes40000) {
  ui().PushButton(Answer::No);
  // The value is entered in units of 1e-4, so 5 is stored as 5e-4.
  ui().PushText("5");
  ui().PushText("50000");
  window->Find(817);
  EXPECT_TRUE(bWithCompressibility);
  EXPECT_FLOAT_EQ(COMPRESSIBILITY, 5e-4f);
  EXPECT_FLOAT_EQ(CompressibilityCriticalRPM, 50000);
  window->Find(817);  // off
  EXPECT_FALSE(bWithCompressibility);
  ui().ClearLog();
  // Yes takes the preset 4.59e-4 without a value prompt, which leaves the rotor speed as the one
  // prompt.
  ui().PushButton(Answer::Yes);
  window->Find(817);
  EXPECT_FLOAT_EQ(COMPRESSIBILITY, 4.59e-4f);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].text, "switch on for rpm > (default 40,000)\n40000.000000");
  EXPECT_FLOAT_EQ(CompressibilityCriticalRPM, 50000);  // dismissed: kept
}

TEST_F(VbarTest, MassAndSTwiceGivesBackTheDiffusionCoefficients) {
  Put(1, SEDVELOCITY);
  bFitMandS = false;
  // Species count from 1, so entry 0 is unused. Species 4 has s = D = 0, where a quotient s/D
  // would be undefined; it too must come back as 0.
  const float s[] = {0, 4.0f, 11.3f, 0.5f, 0};
  const float d[] = {0, 6.1f, 3.3f, 9.9f, 0};  // 1e-7 cm²/s
  for (int i = 1; i <= 4; ++i) {
    pfSed[i] = s[i];
    pfDiffCoeff[i] = d[i];
  }
  window->Find(217);
  EXPECT_TRUE(bFitMandS);
  EXPECT_TRUE(Checked(217));
  // Svedberg equation for s = 4 S, D = 6.1e-7 cm²/s, vbar 0.73 mL/g in water at 20 °C
  // (R 8.314472e7 erg/(mol K), T 293.15 K, density 0.99823 g/mL), evaluated apart: 58913.9 Da.
  EXPECT_NEAR(pfDiffCoeff[1], 58913.9f, 1.0f);
  window->Find(217);
  EXPECT_FALSE(bFitMandS);
  EXPECT_FALSE(Checked(217));
  // The tolerance is relative above 1 and absolute below: 2.4e-5 for D = 6.1, 4e-6 for D = 0.
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(pfDiffCoeff[i], d[i], 4e-6f * std::max(1.0f, d[i])) << i;

  // Without experiments the option only switches.
  RemoveAllData();
  // pfDiffCoeff still holds D here, and the last check expects it unconverted.
  window->Find(217);
  EXPECT_TRUE(bFitMandS);
  EXPECT_FLOAT_EQ(pfDiffCoeff[2], d[2]);
}

}  // namespace
