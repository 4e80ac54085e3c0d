/*
 * Records in the context how a root search ended, limits its messages, and runs the search for
 * plain function pointers.
 */
#include "massaction/root_finder.h"

#include "massaction/state.h"
#include "numeric/messages.h"

void ReportRootStatus(MassActionContext& ctx, RootStatus status, bool exhausted) {
  ctx.lastRootStatus = status;
  if (status == RootStatus::Converged) return;
  // Counts one failure per search, even when it is both unbracketed and out of iterations.
  ++ctx.rootFailures;
  if (status == RootStatus::NotBracketed && !zbrenthiprecbracketwarned.exchange(true))
    ErrorMessage("Root must be bracketed in zbrenthiprec", 0);
  if (exhausted &&
      !zbrenthiprecwarned.exchange(true))
    ErrorMessage("Maximum number of iterations exceeded in zbrenthiprec", 0);
}

double zbrenthiprec(double (*func)(double), double x1, double x2, double tol) {
  return zbrenthiprec(DefaultMassActionContext(), [func](double x) { return func(x); }, x1, x2,
                      tol);
}
