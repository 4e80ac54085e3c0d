// The messages of the partial-boundary alternations: (1) "not converging", (2) "diverging",
// (3) "not converged", each shown at most once per alternation, and while a fit runs at most
// once per fit (the fit command clears pbNoiseMessageShownInFit through
// ResetNoiseAlgebraWarnings). The alternation without amplitudes stays quiet during fits and
// after the user interrupted.
// The alternation with amplitudes follows the same rule: shown at every iteration, message (1)
// would be up to 1001 modal boxes per evaluation and in every step of a fit.
#pragma once

namespace noise {

class AlternationMessages {
 public:
  explicit AlternationMessages(bool quietDuringFit) : quiet_(quietDuringFit) {}
  // Shows message number 1 .. 3 unless the rules above hold it back.
  void Show(int number);

 private:
  bool quiet_;
  bool shown_[4] = {};
};

}  // namespace noise
