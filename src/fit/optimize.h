// The entry of every least-squares fit of the floating parameters, and the restarted simplex.
#pragma once

namespace platform {
class AppWindow;
}

// Fits by the chosen method: simulated annealing (bSimAnnealMin while SATemperature > 0),
// Marquardt-Levenberg (bMarquardLevenbergMin, or the polish after annealing with bSAFinalML),
// else the Nelder-Mead simplex restarted until stable. Leaves the best vector in the model with
// the experiments evaluated at it. False when Marquardt-Levenberg was stopped or could not get
// its work space; true otherwise.
bool Optimize(platform::AppWindow* pWind);

// The restarted simplex alone.
bool SimplexOptimize(platform::AppWindow* pWind);

// Restart test: the best value y changed from chi by at most tol relative (0 counts as no
// change when chi is 0), and every parameter changed by at most tol relative to its reference
// (absolute where the reference is 0).
bool RestartConverged(const float* reference, const float* current, int n, float chi, float y,
                      float tol);
