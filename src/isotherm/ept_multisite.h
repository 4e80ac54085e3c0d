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

bool EPT_ABBC(double vA, double vB, double vAB, double vABB, double K, double K2seq, double Atot,
              double Btot, double* afree, double* bfree, double* abcomplex, double* abbcomplex,
              double* Btot_critphasetrans_atAtot, bool* bPhaseAPrimary, bool* bPhaseBPrimary,
              double* vslow, double* vfast, double* aslow, double* afast, double* bslow,
              double* bfast);
bool EPT_AABC(double vA, double vB, double vAB, double vAAB, double K, double K2seq, double Atot,
              double Btot, double* afree, double* bfree, double* abcomplex, double* aabcomplex,
              double* Btot_critphasetrans_atAtot, bool* bPhaseAPrimary, bool* bPhaseBPrimary,
              double* vslow, double* vfast, double* aslow, double* afast, double* bslow,
              double* bfast);
bool EPT_ABBBC(double vA, double vB, double vAB, double vABB, double vABBB, double K, double K2seq,
               double K3seq, double Atot, double Btot, double* afree, double* bfree,
               double* abcomplex, double* abbcomplex, double* abbbcomplex,
               double* Btot_critphasetrans_atAtot, bool* bPhaseAPrimary, bool* bPhaseBPrimary,
               double* vslow, double* vfast, double* aslow, double* afast, double* bslow,
               double* bfast);
bool EPT_AAABC(double vA, double vB, double vAB, double vAAB, double vAAAB, double K, double K2seq,
               double K3seq, double Atot, double Btot, double* afree, double* bfree,
               double* abcomplex, double* aabcomplex, double* aaabcomplex,
               double* Btot_critphasetrans_atAtot, bool* bPhaseAPrimary, bool* bPhaseBPrimary,
               double* vslow, double* vfast, double* aslow, double* afast, double* bslow,
               double* bfast);

bool EPT_ABBC_vec(int ntot, bool blogconcs, double vA, double vB, double vAB, double vABB, double K,
                  double K2seq, float* pAtot, float* pBtot, float* pafree, float* pbfree,
                  float* pabcomplex, float* pabbcomplex, float* pBtot_critphasetrans_atAtot,
                  bool* pbPhaseAPrimary, bool* pbPhaseBPrimary, float* pvslow, float* pvfast,
                  float* paslow, float* pafast, float* pbslow, float* pbfast);
bool EPT_AABC_vec(int ntot, bool blogconcs, double vA, double vB, double vAB, double vAAB, double K,
                  double K2seq, float* pAtot, float* pBtot, float* pafree, float* pbfree,
                  float* pabcomplex, float* paabcomplex, float* pBtot_critphasetrans_atAtot,
                  bool* pbPhaseAPrimary, bool* pbPhaseBPrimary, float* pvslow, float* pvfast,
                  float* paslow, float* pafast, float* pbslow, float* pbfast);
bool EPT_ABBBC_vec(int ntot, bool blogconcs, double vA, double vB, double vAB, double vABB,
                   double vABBB, double K, double K2seq, double K3seq, float* pAtot, float* pBtot,
                   float* pafree, float* pbfree, float* pabcomplex, float* pabbcomplex,
                   float* pabbbcomplex, float* pBtot_critphasetrans_atAtot, bool* pbPhaseAPrimary,
                   bool* pbPhaseBPrimary, float* pvslow, float* pvfast, float* paslow,
                   float* pafast, float* pbslow, float* pbfast);
bool EPT_AAABC_vec(int ntot, bool blogconcs, double vA, double vB, double vAB, double vAAB,
                   double vAAAB, double K, double K2seq, double K3seq, float* pAtot, float* pBtot,
                   float* pafree, float* pbfree, float* pabcomplex, float* paabcomplex,
                   float* paaabcomplex, float* pBtot_critphasetrans_atAtot, bool* pbPhaseAPrimary,
                   bool* pbPhaseBPrimary, float* pvslow, float* pvfast, float* paslow,
                   float* pafast, float* pbslow, float* pbfast);

bool EPT_ABBC_transline(int ntot, double vA, double vB, double vAB, double vABB, double K,
                        double K2seq, float* pAtot, float* pBtot_critphasetrans_atAtot,
                        bool blogconcs);
bool EPT_AABC_transline(int ntot, double vA, double vB, double vAB, double vAAB, double K,
                        double K2seq, float* pAtot, float* pBtot_critphasetrans_atAtot,
                        bool blogconcs);
bool EPT_ABBBC_transline(int ntot, double vA, double vB, double vAB, double vABB, double vABBB,
                         double K, double K2seq, double K3seq, float* pAtot,
                         float* pBtot_critphasetrans_atAtot, bool blogconcs);
bool EPT_AAABC_transline(int ntot, double vA, double vB, double vAB, double vAAB, double vAAAB,
                         double K, double K2seq, double K3seq, float* pAtot,
                         float* pBtot_critphasetrans_atAtot, bool blogconcs);

// Dispatchers: A carries the sites whatever the order of vA and vB.
bool EPT_ABC2Site(bool* bSwitchAB, double vA, double vB, double vAB, double vABB, double K,
                  double K2seq, double Atot, double Btot, double* afree, double* bfree,
                  double* abcomplex, double* abbcomplex, double* Btot_critphasetrans_atAtot,
                  bool* bPhaseAPrimary, bool* bPhaseBPrimary, double* vslow, double* vfast,
                  double* aslow, double* afast, double* bslow, double* bfast);
bool EPT_ABC2Site_vec(bool* bSwitchAB, int ntot, bool blogconcs, double vA, double vB, double vAB,
                      double vABB, double K, double K2seq, float* pAtot, float* pBtot,
                      float* pafree, float* pbfree, float* pabcomplex, float* pabbcomplex,
                      float* pBtot_critphasetrans_atAtot, bool* pbPhaseAPrimary,
                      bool* pbPhaseBPrimary, float* pvslow, float* pvfast, float* paslow,
                      float* pafast, float* pbslow, float* pbfast);
bool EPT_ABC2Site_transline(bool* bSwitchAB, int ntot, double vA, double vB, double vAB,
                            double vABB, double K, double K2seq, float* pAtot,
                            float* pBtot_critphasetrans_atAtot, bool blogconcs);
bool EPT_ABTrimer(bool* bSwitchAB, double vA, double vB, double vAB, double vABB, double vABBB,
                  double K, double K2seq, double K3seq, double Atot, double Btot, double* afree,
                  double* bfree, double* abcomplex, double* abbcomplex, double* abbbcomplex,
                  double* Btot_critphasetrans_atAtot, bool* bPhaseAPrimary, bool* bPhaseBPrimary,
                  double* vslow, double* vfast, double* aslow, double* afast, double* bslow,
                  double* bfast);
bool EPT_ABTrimer_vec(bool* bSwitchAB, int ntot, bool blogconcs, double vA, double vB, double vAB,
                      double vABB, double vABBB, double K, double K2seq, double K3seq, float* pAtot,
                      float* pBtot, float* pafree, float* pbfree, float* pabcomplex,
                      float* pabbcomplex, float* pabbbcomplex, float* pBtot_critphasetrans_atAtot,
                      bool* pbPhaseAPrimary, bool* pbPhaseBPrimary, float* pvslow, float* pvfast,
                      float* paslow, float* pafast, float* pbslow, float* pbfast);
bool EPT_ABTrimer_transline(bool* bSwitchAB, int ntot, double vA, double vB, double vAB,
                            double vABB, double vABBB, double K, double K2seq, double K3seq,
                            float* pAtot, float* pBtot_critphasetrans_atAtot, bool blogconcs);

// Root functions of the critical-total search: x - xcrit(l) of the site carrier x at the
// species of (zbAtot, Btottest), with the module parameters.
double zbABBCcritmismatch(double Btottest);
double zbAABCcritmismatch(double Btottest);
double zbABBBCcritmismatch(double Btottest);
double zbAAABCcritmismatch(double Btottest);
