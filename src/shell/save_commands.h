// The commands that save fits, noise and Monte-Carlo results (shell/save_commands.cpp).
#pragma once

namespace platform {
class AppWindow;
}

// The Monte-Carlo analysis command 547 runs (MLMonteCarlo; tests put an observer in its place).
using MonteCarloRunner = bool (*)(platform::AppWindow* window, long iterations, float level,
                                  const char* path, bool add);
extern MonteCarloRunner pMonteCarloRunner;
