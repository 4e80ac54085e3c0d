// Isotherms of one self-associating component A: monomer and one n-mer (IsothermCalculateHomoAssoc;
// models bMonoDimer, bMonoTrimer, bHomoNAssoc), monomer, dimer and tetramer
// (IsothermCalculateHomoAssocMoDiTe), monomer, m-mer and n-mer (IsothermCalculateHomoMN;
// bMonoMmerNmer, and bMonoTetraOctamer with m = 4, n = 8), each with an incompetent fraction
// that behaves as one fixed oligomer of stoichiometry ihomoassocincompn, and their five
// observable wrappers each.
#pragma once

class CExperiment;

void IsothermCalculateHomoAssoc(CExperiment* pxp, double weight1, double weightN, double weightInc,
                                double concdepfact);
void IsothermCalculateHomoAssocMoDiTe(CExperiment* pxp, double weight1, double weight2,
                                      double weight4, double weightInc, double concdepfact);
void IsothermCalculateHomoMN(CExperiment* pxp, double weight1, double weightM, double weightN,
                             double weightInc, double concdepfact);

#define VELCARO_DECLARE_SELF_ASSOCIATION_WRAPPERS(suffix)                          \
  void PopIsothermCalculate##suffix(CExperiment* pCurrentExperiment);              \
  void SwIsothermCalculate##suffix(CExperiment* pCurrentExperiment);               \
  void SwComplexIsothermCalculate##suffix(CExperiment* pCurrentExperiment);        \
  void SwSigFractComplxIsothermCalculate##suffix(CExperiment* pCurrentExperiment); \
  void MwIsothermCalculate##suffix(CExperiment* pCurrentExperiment);
VELCARO_DECLARE_SELF_ASSOCIATION_WRAPPERS(HomoAssoc)
VELCARO_DECLARE_SELF_ASSOCIATION_WRAPPERS(HomoAssocMoDiTe)
VELCARO_DECLARE_SELF_ASSOCIATION_WRAPPERS(HomoMN)
#undef VELCARO_DECLARE_SELF_ASSOCIATION_WRAPPERS
