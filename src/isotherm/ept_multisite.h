// Effective particle theory of A carrying two (A + B <-> AB, AB + B <-> ABB) or three sequential
// sites for B, with the conventions of ept_abc.h. The kernels assume vA <= vB: EPT_ABBC and
// EPT_ABBBC when A carries the sites, the mirror kernels EPT_AABC and EPT_AAABC when B carries
// them (their complexes AB, AAB, AAAB hold one B and one, two or three A). The dispatchers
// EPT_ABC2Site and EPT_ABTrimer choose by the order of the free velocities and exchange the
// labels. K, K2seq, K3seq are the sequential constants of the first, second and third ligand.
// The critical total of B is found by a root search (zbrenthiprec) of the root functions
// zb...critmismatch, which read the module parameters zbAtot, zbK, ... (isotherm/state.h); the
// search is therefore not re-entrant. It runs only when its output is asked for.
#pragma once
#include "isotherm/ept_abc.h"

bool EPT_ABBC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out);
bool EPT_AABC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out);
bool EPT_ABBBC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out);
bool EPT_AAABC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out);

bool EPT_ABBC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                  const EPTArrays& out);
bool EPT_AABC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                  const EPTArrays& out);
bool EPT_ABBBC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                   const EPTArrays& out);
bool EPT_AAABC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                   const EPTArrays& out);

bool EPT_ABBC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                        float* pBtot_critphasetrans_atAtot, bool blogconcs);
bool EPT_AABC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                        float* pBtot_critphasetrans_atAtot, bool blogconcs);
bool EPT_ABBBC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                         float* pBtot_critphasetrans_atAtot, bool blogconcs);
bool EPT_AAABC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                         float* pBtot_critphasetrans_atAtot, bool blogconcs);

// Dispatchers: A carries the sites whatever the order of vA and vB.
bool EPT_ABC2Site(bool* bSwitchAB, const EPTSystem& sys, double Atot, double Btot,
                  const EPTOutputs& out);
bool EPT_ABC2Site_vec(bool* bSwitchAB, int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot,
                      float* pBtot, const EPTArrays& out);
bool EPT_ABC2Site_transline(bool* bSwitchAB, int ntot, const EPTSystem& sys, float* pAtot,
                            float* pBtot_critphasetrans_atAtot, bool blogconcs);
bool EPT_ABTrimer(bool* bSwitchAB, const EPTSystem& sys, double Atot, double Btot,
                  const EPTOutputs& out);
bool EPT_ABTrimer_vec(bool* bSwitchAB, int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot,
                      float* pBtot, const EPTArrays& out);
bool EPT_ABTrimer_transline(bool* bSwitchAB, int ntot, const EPTSystem& sys, float* pAtot,
                            float* pBtot_critphasetrans_atAtot, bool blogconcs);

// Root functions of the critical-total search: x - xcrit(l) of the site carrier x at the
// species of (zbAtot, Btottest), with the module parameters.
double zbABBCcritmismatch(double Btottest);
double zbAABCcritmismatch(double Btottest);
double zbABBBCcritmismatch(double Btottest);
double zbAAABCcritmismatch(double Btottest);
