// Scan time-stamp checks (members of CExperiment and TXLAWindow::CmCheckTimestamps).
#pragma once

// Value 10 of the preference file for the time-stamp setting: floor((threshold - 1) 100000),
// negated inside the floor when the automatic check is off.
int TimestampPreferenceValue(bool alwaysCheck, double threshold);
