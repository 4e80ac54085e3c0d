// The time-stamp command of the main window: the automatic check and its threshold, kept as value
// 10 of the preference file.
#include "experiment/state.h"
#include "experiment/timestamps.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {
constexpr int kTimestampPreference = 10;  // index of the setting in the preference file
constexpr int kTimestampMenuItem = 600;
}  // namespace

void TXLAWindow::CmCheckTimestamps() {
  if (platform::MessageBox("Always Check Timestamps Automatically?", "SET PREFERENCE",
                           platform::Buttons::YesNo, platform::Icon::Question,
                           this) == platform::Answer::Yes) {
    bAlwaysCheckFileTimestamp = true;
    float threshold = static_cast<float>(TIMESTAMPTHRESHOLD);
    if (GetFloat(this, &threshold, static_cast<float>(TIMESTAMPTHRESHOLD), true,
                 "threshold for correction factor", "SET PREFERENCE"))
      TIMESTAMPTHRESHOLD = threshold;
    ChangeIniParams(kTimestampPreference, TimestampPreferenceValue(true, TIMESTAMPTHRESHOLD));
    CheckMenuItem(kTimestampMenuItem, true);
  } else {
    bAlwaysCheckFileTimestamp = false;
    ChangeIniParams(kTimestampPreference, TimestampPreferenceValue(false, TIMESTAMPTHRESHOLD));
    CheckMenuItem(kTimestampMenuItem, false);
  }
}
