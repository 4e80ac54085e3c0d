// The mass-action context on which the effective-particle kernels of the calling thread solve
// their speciation: the window thread's (DefaultMassActionContext) unless a worker binds its own
// for a scope, so that blocks of a map run next to each other with the results of one call.
// The critical-total search keeps its one set of module parameters (isotherm/state.h): only
// calls that do not ask for critical totals may run on workers.
#pragma once

struct MassActionContext;

MassActionContext& EffectiveParticleContext();

// Binds ctx to the calling thread while the scope lasts (the previous binding is restored).
class EffectiveParticleContextScope {
 public:
  explicit EffectiveParticleContextScope(MassActionContext& ctx);
  ~EffectiveParticleContextScope();
  EffectiveParticleContextScope(const EffectiveParticleContextScope&) = delete;
  EffectiveParticleContextScope& operator=(const EffectiveParticleContextScope&) = delete;

 private:
  MassActionContext* previous_;
};
