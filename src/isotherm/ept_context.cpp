/*
 * Keeps one pointer per thread to the bound context; null selects the default, and a scope saves
 * and restores what it replaced.
 */
#include "isotherm/ept_context.h"

#include "massaction/state.h"

namespace {
thread_local MassActionContext* tBound = nullptr;
}  // namespace

MassActionContext& EffectiveParticleContext() {
  return tBound ? *tBound : DefaultMassActionContext();
}

EffectiveParticleContextScope::EffectiveParticleContextScope(MassActionContext& ctx)
    : previous_(tBound) {
  tBound = &ctx;
}

EffectiveParticleContextScope::~EffectiveParticleContextScope() { tBound = previous_; }
