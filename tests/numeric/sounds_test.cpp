/*
 * Checks how sound files are named, counted, chosen and played, with the playback read back from
 * the headless log. The base paths are globals pointing into a temporary folder, and IniSoundFiles
 * counts the variants found there. The Play functions depend on those counts and on the
 * bSwitchOnSounds setting, so files must be written before IniSoundFiles runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "numeric/sounds.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

class SoundsTest : public testing_support::VelcaroTest {
 protected:
  // Only the paths are set here. No file exists until a test writes one, so each test decides
  // which variants are installed.
  void SetUp() override {
    VelcaroTest::SetUp();
    auto base = [&](const char* n) { return dir.File(n); };
    SOUNDFILEERROR = base("error.wav");
    SOUNDFILEINFO = base("info.wav");
    SOUNDFILEQUESTION = base("question.wav");
    SOUNDFILEFITDONE = base("fitdone.wav");
    SOUNDFILEHI = base("hi.wav");
    SOUNDFILEBYE = base("bye.wav");
    SOUNDFILEACKNOWLEDGE = base("ok.wav");
    SOUNDFILEBEER = base("beer.wav");
  }
  std::vector<platform::LogEntry> Sounds() { return ui().LogOf("sound"); }
  testing_support::TempDir dir;
};

TEST_F(SoundsTest, VariantNames) {
  // Numbers 0 and 1 both mean the plain name; numbering in the name starts at 2.
  EXPECT_EQ(MakeSoundFileIncrement("/p/sounds/error.wav", 0), "/p/sounds/error.wav");
  EXPECT_EQ(MakeSoundFileIncrement("/p/sounds/error.wav", 1), "/p/sounds/error.wav");
  EXPECT_EQ(MakeSoundFileIncrement("/p/sounds/error.wav", 3), "/p/sounds/error3.wav");
  // The dot in the folder name is not taken for an extension, so the number goes at the very end.
  EXPECT_EQ(MakeSoundFileIncrement("/p.d/sounds/beep", 2), "/p.d/sounds/beep2");
  EXPECT_EQ(MakeSoundFileIncrement("", 2), "");
}

TEST_F(SoundsTest, VariantsAreCountedUpToTheFirstGap) {
  dir.Write("error.wav", "x");
  dir.Write("error2.wav", "x");
  dir.Write("error3.wav", "x");
  dir.Write("hi.wav", "x");
  dir.Write("hi3.wav", "x");  // no hi2.wav: one variant only
  IniSoundFiles();
  EXPECT_EQ(nErrorSounds, 3);
  EXPECT_EQ(nHiSounds, 1);
  EXPECT_EQ(nByeSounds, 0);
}

TEST_F(SoundsTest, ChoiceDrawsAgainWhenTheFirstDrawRepeats) {
  // Draws are k = r mod n; the second draw stands even if it repeats.
  std::vector<unsigned> values{5, 7};
  // Counts the draws as well as indexing them, so the checks on i tell one draw from two.
  size_t i = 0;
  auto next = [&] { return values[i++]; };
  EXPECT_EQ(ChooseSoundVariant(3, 2, next), 1);  // 5 mod 3 = 2 = last, so 7 mod 3 = 1
  EXPECT_EQ(i, 2u);
  i = 0;
  EXPECT_EQ(ChooseSoundVariant(3, 0, next), 2);  // no repeat: one draw
  EXPECT_EQ(i, 1u);
  i = 0;
  // With no variants the result is 0, whatever was played last.
  EXPECT_EQ(ChooseSoundVariant(0, -1, next), 0);
  EXPECT_EQ(ChooseSoundVariant(0, 0, next), 0);
}

TEST_F(SoundsTest, TwoPlaysInOneSecondDifferThroughTheSecondDraw) {
  // Writes error.wav, error2.wav, error3.wav and error4.wav, a run without a gap.
  for (int k = 1; k <= 4; ++k) dir.Write(MakeSoundFileIncrement("error.wav", k), "x");
  bSwitchOnSounds = true;
  SetSoundClock([]() -> std::int64_t { return 1000; });  // the same second: the same seed
  IniSoundFiles();
  ASSERT_EQ(nErrorSounds, 4);
  PlaySoundError();
  PlaySoundError();
  auto s = Sounds();
  ASSERT_EQ(s.size(), 2u);
  // With equal seeds the second play first draws the variant just played, so only its second draw
  // can make the names differ.
  EXPECT_NE(s[0].text, s[1].text);
  EXPECT_EQ(s[0].caption, "async");
}

TEST_F(SoundsTest, SilentWithoutFilesSettingOrInitialisation) {
  bSwitchOnSounds = true;
  PlaySoundError();  // before IniSoundFiles
  IniSoundFiles();
  PlaySoundError();  // no files installed
  dir.Write("bye.wav", "x");
  bSwitchOnSounds = false;
  // Counts again so that bye.wav is known; only the setting then keeps the next play silent.
  IniSoundFiles();
  PlaySoundBye();  // setting off
  EXPECT_TRUE(Sounds().empty());
  bSwitchOnSounds = true;
  // Plays without another IniSoundFiles: the count was taken while sounds were off, and the
  // setting is looked at when playing.
  PlaySoundBye();
  auto s = Sounds();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].caption, "sync");
  EXPECT_EQ(s[0].text, dir.File("bye.wav"));
}

}  // namespace
