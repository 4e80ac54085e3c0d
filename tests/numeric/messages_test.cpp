#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "numeric/messages.h"
#include "numeric/sounds.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

using MessagesTest = testing_support::VelcaroTest;

TEST_F(MessagesTest, NumberValidationTable) {
  struct Case {
    const char* text;
    bool valid;
    bool positiveValid;
    float value;
  };
  const Case cases[] = {
      {"0", true, true, 0.0f},
      {"0.0", true, true, 0.0f},
      {".5", true, true, 0.5f},
      {"-2", true, false, -2.0f},
      {"12.5", true, true, 12.5f},
      {"1e3", true, true, 1000.0f},
      {"  7 ", true, true, 7.0f},  // blanks around the number are allowed
      {"-0", true, true, 0.0f},     // zero, whatever its sign
      {" 0", true, true, 0.0f},
      {"1e-50", true, true, 0.0f},  // a plain number; a float holds it as 0
      {"abc", false, false, 0.0f},
      {"", false, false, 0.0f},
      // Text beside the number: refused rather than read as its leading part.
      {"3abc", false, false, 0.0f},
      {"1,5", false, false, 0.0f},   // a decimal comma is not 1
      {"0,05", false, false, 0.0f},  // nor 0
      {"1 000", false, false, 0.0f},
      {"1e", false, false, 0.0f},
      // Never numbers: non-finite values and hexadecimal must not reach the model.
      {"inf", false, false, 0.0f},
      {"-infinity", false, false, 0.0f},
      {"nan", false, false, 0.0f},
      {"1e50", false, false, 0.0f},   // overflows a float
      {"0x10", false, false, 0.0f},
      {"0x1p3", false, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ValidFloat(c.text), c.valid);
    EXPECT_EQ(ValidPositiveFloat(c.text), c.positiveValid);
    if (c.valid) {
      EXPECT_EQ(float(LeadingNumber(c.text)), c.value);
    }
  }
}

TEST_F(MessagesTest, DefaultTextOfNumberPrompt) {
  EXPECT_EQ(PromptDefaultText(12.5f), "12.500000");
  EXPECT_EQ(PromptDefaultText(0.005f), "5.000000e-03");
  EXPECT_EQ(PromptDefaultText(-3.0f), "-3.000000e+00");  // negative defaults in exponent form
  EXPECT_LE(PromptDefaultText(1e7f).size(), 14u);         // too long for "%f": stays in the field
  EXPECT_LE(PromptDefaultText(-3e38f).size(), 14u);
}

TEST_F(MessagesTest, GetFloatShowsDefaultAndAcceptsAValidEntry) {
  float v = 1.0f;
  ui().PushText("2.25");
  EXPECT_TRUE(GetFloat(&v, 0.005f, true, "concentration?", nullptr));
  EXPECT_EQ(v, 2.25f);
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].caption, "enter float");
  EXPECT_EQ(prompts[0].text, "concentration?\n5.000000e-03");

  ui().PushText("3");
  EXPECT_TRUE(GetPositiveFloat(&v, 12.5f, false, "p", nullptr));
  auto second = ui().LogOf("prompt").back();
  EXPECT_EQ(second.caption, "enter positive float");
  EXPECT_EQ(second.text, "p\n");  // show-default off: the field starts empty
}

// A count prompt offers a whole number as one; any other default as a number prompt does.
TEST_F(MessagesTest, CountPromptShowsAWholeNumber) {
  const struct {
    float value;
    const char* shown;
  } cases[] = {{1, "1"}, {1000, "1000"}, {0, "0"}, {3.7f, "3.700000"}, {-1, "-1.000000e+00"}};
  for (const auto& c : cases) EXPECT_EQ(CountDefaultText(c.value), c.shown) << c.value;
  float v = 0;
  ui().PushText("12");
  EXPECT_TRUE(GetCount(&v, 1000.0f, true, "number of iterations", "Monte-Carlo"));
  EXPECT_EQ(v, 12.0f);
  EXPECT_EQ(ui().LogOf("prompt").back().text, "number of iterations\n1000");
}

TEST_F(MessagesTest, CancelLeavesValueAndInvalidEntryBeepsAndAsksAgain) {
  float v = 42.0f;
  ui().PushCancel();
  EXPECT_FALSE(GetFloat(&v, 1.0f, true, "x", "Caption"));
  EXPECT_EQ(v, 42.0f);

  ui().PushText("abc");
  ui().PushText("nan");
  ui().PushText("-1");  // valid for GetFloat, not for the positive form
  ui().PushText("4.5");
  EXPECT_TRUE(GetPositiveFloat(&v, 1.0f, true, "x", "Caption"));
  EXPECT_EQ(v, 4.5f);
  EXPECT_EQ(ui().LogOf("beep").size(), 3u);
  auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 5u);
  EXPECT_EQ(prompts[2].text, "x\nabc");  // asked again showing the text just entered
}

TEST_F(MessagesTest, GetStringCopiesTheEntry) {
  char buf[10000] = "unchanged";
  ui().PushCancel();
  EXPECT_FALSE(GetString(buf, "name?", nullptr));
  EXPECT_STREQ(buf, "unchanged");
  ui().PushText("a run name");
  EXPECT_TRUE(GetString(buf, "name?", nullptr));
  EXPECT_STREQ(buf, "a run name");
  EXPECT_EQ(ui().LogOf("prompt").back().caption, "enter float");
}

TEST_F(MessagesTest, ErrorMessageShowsCaptionErrorAndFatalEndsTheProgram) {
  ErrorMessage("something failed", 0);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "something failed");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ErrorMessage("fatal", 1), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

// A backend that, like the desktop one, must be called on the window thread: it records the
// thread of every call.
class WindowThreadBackend : public platform::HeadlessBackend {
 public:
  bool ThreadSafe() const override { return false; }
  platform::Answer MessageBox(platform::Window* owner, const std::string& text,
                              const std::string& caption, platform::Buttons buttons,
                              platform::Icon icon, int defaultButton) override {
    Record();
    return HeadlessBackend::MessageBox(owner, text, caption, buttons, icon, defaultButton);
  }
  void PlaySound(const std::string& path, bool async) override {
    Record();
    HeadlessBackend::PlaySound(path, async);
  }
  std::atomic<int> callsOffTheWindowThread{0};

 private:
  void Record() {
    if (!platform::IsWindowThread()) ++callsOffTheWindowThread;
  }
};

// Four workers report errors with sounds on. Each error's sound and box are one request served on
// the window thread, so they stay together; with a backend that serves any thread the sound
// choice is still race-free (the ThreadSanitizer build checks this test).
TEST_F(MessagesTest, ErrorMessagesOfFourWorkersPlayTheirSoundWithTheirBox) {
  testing_support::TempDir dir;
  for (const char* name : {"error.wav", "error2.wav", "error3.wav"}) dir.Write(name, "x");
  constexpr int kWorkers = 4, kErrors = 25;
  for (bool windowThreadOnly : {true, false}) {
    SCOPED_TRACE(windowThreadOnly ? "window-thread backend" : "thread-safe backend");
    WindowThreadBackend* strict = nullptr;
    platform::HeadlessBackend* backend = nullptr;
    if (windowThreadOnly) {
      auto owned = std::make_unique<WindowThreadBackend>();
      backend = strict = owned.get();
      platform::InstallBackend(std::move(owned));
    } else {
      backend = &platform::InstallHeadless();
    }
    SOUNDFILEERROR = dir.File("error.wav");
    bSwitchOnSounds = true;
    IniSoundFiles();
    ASSERT_EQ(nErrorSounds, 3);
    {
      platform::WorkerGroup workers;
      for (int w = 0; w < kWorkers; ++w)
        workers.Start([w] {
          for (int e = 0; e < kErrors; ++e)
            ErrorMessage("worker " + std::to_string(w) + " failed", 0);
        });
      workers.Wait();
    }
    const std::vector<platform::LogEntry> log = backend->Log();
    ASSERT_EQ(log.size(), size_t(2 * kWorkers * kErrors));
    EXPECT_EQ(backend->LogOf("sound").size(), size_t(kWorkers * kErrors));
    for (const platform::LogEntry& e : backend->LogOf("sound"))
      EXPECT_EQ(e.text.rfind(dir.File("error"), 0), 0u) << e.text;
    if (strict) {
      EXPECT_EQ(strict->callsOffTheWindowThread, 0);
      for (size_t i = 0; i < log.size(); i += 2) {  // served one error after the other
        EXPECT_EQ(log[i].kind, "sound");
        EXPECT_EQ(log[i + 1].kind, "messagebox");
        EXPECT_EQ(log[i + 1].caption, "Error");
      }
    }
    platform::InstallHeadless();
  }
}

TEST_F(MessagesTest, FileExists) {
  testing_support::TempDir dir;
  EXPECT_FALSE(file_exists(dir.File("none").c_str()));
  EXPECT_TRUE(file_exists(dir.Write("a.txt", "x").c_str()));
  EXPECT_FALSE(file_exists(nullptr));
}

}  // namespace
