// The titration heat calculators, one per interaction model: each writes the normalised heat of
// every injection of the experiment into ppAFit (and the species display where its model offers
// one), following the procedure of itc/heat_skeleton.h with its model's descriptor.
#pragma once
#include <span>

class CExperiment;

namespace itc {
struct HeatModel;
}

void ITCCalcABC(CExperiment* pxp);
// ITCCalcABC with log10 K (1/M) and the enthalpy of AB (kcal/mol) given; reads neither logHetKa
// nor HetEnthalpyAB.
void ITCCalcABC_forglobal(CExperiment* pxp, float Ka, float deltaH);
void ITCCalcABC2Site(CExperiment* pxp);
void ITCCalcABC2Site_indep(CExperiment* pxp);
void ITCCalcABTrimer(CExperiment* pxp);
void ITCCalcAABC2Site(CExperiment* pxp);
void ITCCalcAABBCC2Site(CExperiment* pxp);
void ITCCalcAABBCCHomoHetero(CExperiment* pxp);
void ITCCalcHetABCTriple(CExperiment* pxp);
void ITCCalcABC_comp(CExperiment* pxp);
void ITCCalcHetABBCTriple(CExperiment* pxp);
void ITCCalcHetABBCCTriple(CExperiment* pxp);
void ITCCalcABC2Site_comp(CExperiment* pxp);
void ITCCalcABC2Site_compMACRO(CExperiment* pxp);
void ITCCalcABC2Site_comp2(CExperiment* pxp);

using ITCCalculator = void (*)(CExperiment*);
// The calculator of the first model flag that is set, in the evaluation's order (the fourteen
// models, then the four globally linked ones); null when no titration model is selected.
ITCCalculator ITCCalculatorOfModel();
// The calculator of the current model writes the heat of a chosen species (ppAVisualize) beside
// the heats; false for the models without a species display and without a titration calculator.
bool ITCModelOffersSpeciesDisplay();

namespace itc {
// The descriptors of the fifteen calculators (ITCCalcABC first).
std::span<const HeatModel* const> HeatModels();
const HeatModel& HeatModelNamed(const char* name);
}  // namespace itc
