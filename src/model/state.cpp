#include "model/state.h"

#include "massaction/dimerizing_hetero.h"

float logHetKaA2 = 0.30103f;
float logKa2Ka1ratio = -0.60206f;
float logHetKaAMoDi = 5.0f;
float logHetKaB2 = 0.30103f;
float logHetKaBMoDi = 5.0f;
float logKb2b1ratio = DerivedLogKb2b1ratio(0.30103f, -0.60206f, 5.0f, 0.30103f, 5.0f);

void ResetModelState() {
  logHetKaA2 = 0.30103f;
  logKa2Ka1ratio = -0.60206f;
  logHetKaAMoDi = 5.0f;
  logHetKaB2 = 0.30103f;
  logHetKaBMoDi = 5.0f;
  logKb2b1ratio =
      DerivedLogKb2b1ratio(logHetKaA2, logKa2Ka1ratio, logHetKaAMoDi, logHetKaB2, logHetKaBMoDi);
}
