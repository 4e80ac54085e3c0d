// Loading scan sets (CExperiment::LoadXLAData) and the forwarding of distribution runs.
#pragma once

namespace platform {
class AppWindow;
}

// Runs the distribution model for all active experiments (the synthetic-data generators call it).
void RunContiSed(platform::AppWindow* pTWindow);
