// Parameter-file blocks of the two-component hetero-association models: one skeleton (head, the
// model's own lines, tail, a few lines of some models, non-ideality, corrections).
#include "model/param_table_builders.h"
#include "model/state.h"

namespace paramtables {
namespace {

bool IsHetABTrimer() { return bHetABTrimer; }
bool IsNotHetABTrimer() { return !bHetABTrimer; }
bool IsHetABC2Site() { return bHetABC2Site; }
bool IsHetAABC2Site() { return bHetAABC2Site; }
bool IsHetAABBCC2Site() { return bHetAABBCC2Site; }
bool IsHetAABBCCHomoHetero() { return bHetAABBCCHomoHetero; }
// The four linkage models share one set of extra lines, kLinkedTitration, so they are tested as
// one condition here and in TwoComponentSelected.
bool IsLinkedTitration() {
  return bHetABCGlobalITCSalt || bHetABCGlobalITCTemp || bHetABCGlobalITCTempPHBuffer ||
         bHetABCGlobalITCBuffer;
}
// The linkage models are left out on purpose of this condition: only these two flags bring the
// anisotropy lines into the block.
bool HasTwoComponentAnisotropy() { return bHetABC || bHetABC2Site; }

// Enthalpy differences, right after their lines (not stored in the file).
void EnthalpyABBAfterRead() {
  // HetEnthalpyAB stands earlier in the tail, so it already holds the value from the file. With AB
  // = -10 and ABB = -25 the difference becomes -15. The trimer's own lines come before the tail,
  // so its ABBB difference is formed again here, now that ABB is read.
  diffHetEnthalpyABB = HetEnthalpyABB - HetEnthalpyAB;
  if (bHetABTrimer) diffHetEnthalpyABBB = HetEnthalpyABBB - HetEnthalpyABB;
}
// Needs HetEnthalpyAB, which is read a few lines earlier in the tail; moving this line above it
// would use the value from before the read.
void EnthalpyAABAfterRead() { diffHetEnthalpyAAB = HetEnthalpyAAB - HetEnthalpyAB; }
// The reference is AAB, not AB, so the AAB line has to stay ahead of the AABB line in the tail.
void EnthalpyAABBAfterRead() { diffHetEnthalpyAABB = HetEnthalpyAABB - HetEnthalpyAAB; }
// Runs within the trimer's own lines, where HetEnthalpyABB still has its value from before the
// read. The result is provisional until EnthalpyABBAfterRead repeats the subtraction.
void TrimerEnthalpyDifference(ReadContext&) {
  diffHetEnthalpyABBB = HetEnthalpyABBB - HetEnthalpyABB;
}


// These lines open the block for every two-component model. The order of the entries is the order
// of the lines in the file, so an insertion or a swap changes the file format.
const Lines kTwoComponentHead = {
    F("logHetKa", logHetKa),
    Fl("VarylogHetKa", VarylogHetKa),
    Fl("VaryCtotHetA", VaryCtotHetA),
    Fl("VaryCtotHetB", VaryCtotHetB),
    F("AssocMassA", AssocMassA),
    F("AssocMassB", AssocMassB),
    F("SHetA", SHetA),
    Fl("VarySHetA", VarySHetA),
    F("SHetB", SHetB),
    Fl("VarySHetB", VarySHetB),
    F("SHetAB", SHetAB),
    Fl("VarySHetAB", VarySHetAB),
    Fl("bSedEqMassConservation", bSedEqMassConservation),
    F("IncompetentFractA", IncompetentFractA),
    Fl("VaryIncompetentFractA", VaryIncompetentFractA),
    F("IncompetentFractB", IncompetentFractB),
    Fl("VaryIncompetentFractB", VaryIncompetentFractB),
};
// The conditions of the two koff2 lines are opposites, so exactly one of them is present and the
// line count is the same either way. The label is the same too, but the trimer keeps its value in
// logHetkoff2trimer, while both cases share the flag VarylogHetkoff2. The labels say koff, whereas
// the variables behind them are the logHetkoff ones.
const Lines kTwoComponentTail = {
    Fl("bConcBMolarRatio", bConcBMolarRatio),
    Group(kNonParticipating),
    Kind(LineKind::Optimiser),
    F("koff1", logHetkoff),
    Fl("vary koff1", VarylogHetkoff),
    When(F("koff2", logHetkoff2), IsNotHetABTrimer),
    When(F("koff2", logHetkoff2trimer), IsHetABTrimer),
    Fl("vary koff2", VarylogHetkoff2),
    F("HetEnthalpyAB", HetEnthalpyAB),
    Fl("VaryHetEnthalpyAB", VaryHetEnthalpyAB),
    After(F("HetEnthalpyABB", HetEnthalpyABB), EnthalpyABBAfterRead),
    Fl("VaryHetEnthalpyABB", VaryHetEnthalpyABB),
    After(F("HetEnthalpyAAB", HetEnthalpyAAB), EnthalpyAABAfterRead),
    Fl("VaryHetEnthalpyAAB", VaryHetEnthalpyAAB),
    F("HetEnthalpyAA", HetEnthalpyAA),
    Fl("VaryHetEnthalpyAA", VaryHetEnthalpyAA),
    F("HetEnthalpyBB", HetEnthalpyBB),
    Fl("VaryHetEnthalpyBB", VaryHetEnthalpyBB),
    After(F("HetEnthalpyAABB", HetEnthalpyAABB), EnthalpyAABBAfterRead),
    Fl("VaryHetEnthalpyAABB", VaryHetEnthalpyAABB),
    Group(kNonParticipatingVbar),
    D("CtotHetACorrection", CtotHetACorrection),
    D("CtotHetBCorrection", CtotHetBCorrection),
};
const Lines kTwoComponentAnisotropy = {
    F("AnisoA", AnisoA),   Fl("VaryAnisoA", VaryAnisoA),   F("AnisoB", AnisoB),
    Fl("VaryAnisoB", VaryAnisoB), F("AnisoAB", AnisoAB), Fl("VaryAnisoAB", VaryAnisoAB),
};
// Ten pairs of value and flag plus ReferenceSaltConc, which has no flag, make 21 lines. All four
// linkage models store the full set, whichever of the values they use.
const Lines kLinkedTitration = {
    F("logKa25", logKa25),
    Fl("VarylogKa25", VarylogKa25),
    F("deltaH25", deltaH25),
    Fl("VarydeltaH25", VarydeltaH25),
    F("HeatCapacity25", HeatCapacity25),
    Fl("VaryHeatCapacity25", VaryHeatCapacity25),
    F("nlinkedion", nlinkedion),
    Fl("Varynlinkedion", Varynlinkedion),
    F("ReferenceSaltConc", ReferenceSaltConc),
    F("pKafree", pKafree),
    Fl("VarypKafree", VarypKafree),
    F("deltapKacomplex_free", deltapKacomplex_free),
    Fl("VarydeltapKacomplex_free", VarydeltapKacomplex_free),
    F("deltaHprotonationfree", deltaHprotonationfree),
    Fl("VarydeltaHprotonationfree", VarydeltaHprotonationfree),
    F("deltadeltaHHprotonationcomplex_free", deltadeltaHHprotonationcomplex_free),
    Fl("VarydeltadeltaHHprotonationcomplex_free", VarydeltadeltaHHprotonationcomplex_free),
    F("deltaCpprotonationfree", deltaCpprotonationfree),
    Fl("VarydeltaCpprotonationfree", VarydeltaCpprotonationfree),
    F("deltadeltaCpprotonationcomplex_free", deltadeltaCpprotonationcomplex_free),
    Fl("VarydeltadeltaCpprotonationcomplex_free", VarydeltadeltaCpprotonationcomplex_free),
};
const Lines kTwoSiteOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("SHetABB", SHetABB),
    Fl("VarySHetABB", VarySHetABB),
};
// The trimer has its own variable for the first ratio but shares the flag VarylogKa2Ka1ratio with
// the two-site model. Its third off-rate stands here, while the first two are in the common tail.
// The action has to follow the HetEnthalpyABBB line whose value it uses.
const Lines kTrimerOwn = {
    F("logKa2Ka1ratiotrimer", logKa2Ka1ratiotrimer),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("SHetABB", SHetABB),
    Fl("VarySHetABB", VarySHetABB),
    F("logKa3Ka1ratio", logKa3Ka1ratio),
    Fl("VarylogKa3Ka1ratio", VarylogKa3Ka1ratio),
    F("SHetABBB", SHetABBB),
    Fl("VarySHetABBB", VarySHetABBB),
    F("HetEnthalpyABBB", HetEnthalpyABBB),
    Fl("VaryHetEnthalpyABBB", VaryHetEnthalpyABBB),
    Act(TrimerEnthalpyDifference),
    F("logHetkoff3", logHetkoff3),
    Fl("VarylogHetkoff3", VarylogHetkoff3),
};
// The same lines as kAABBCCOwn without logHetKaBMoDi, logHetKaB2, logKb2b1ratio, SHetBB and
// SHetABB, in the same order.
const Lines kAABCOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("logHetKaAMoDi", logHetKaAMoDi),
    Fl("VarylogHetKaAMoDi", VarylogHetKaAMoDi),
    F("logHetKaA2", logHetKaA2),
    Fl("VarylogHetKaA2", VarylogHetKaA2),
    F("SHetAA", SHetAA),
    Fl("VarySHetAA", VarySHetAA),
    F("SHetAAB", SHetAAB),
    Fl("VarySHetAAB", VarySHetAAB),
    F("SHetAABB", SHetAABB),
    Fl("VarySHetAABB", VarySHetAABB),
};
// logKb2b1ratio is stored without a flag line, so the strict alternation of value and flag breaks
// there and the group has 21 lines.
const Lines kAABBCCOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("logHetKaAMoDi", logHetKaAMoDi),
    Fl("VarylogHetKaAMoDi", VarylogHetKaAMoDi),
    F("logHetKaA2", logHetKaA2),
    Fl("VarylogHetKaA2", VarylogHetKaA2),
    F("logHetKaBMoDi", logHetKaBMoDi),
    Fl("VarylogHetKaBMoDi", VarylogHetKaBMoDi),
    F("logHetKaB2", logHetKaB2),
    Fl("VarylogHetKaB2", VarylogHetKaB2),
    F("logKb2b1ratio", logKb2b1ratio),
    F("SHetAA", SHetAA),
    Fl("VarySHetAA", VarySHetAA),
    F("SHetBB", SHetBB),
    Fl("VarySHetBB", VarySHetBB),
    F("SHetAAB", SHetAAB),
    Fl("VarySHetAAB", VarySHetAAB),
    F("SHetABB", SHetABB),
    Fl("VarySHetABB", VarySHetABB),
    F("SHetAABB", SHetAABB),
    Fl("VarySHetAABB", VarySHetAABB),
};
// Unlike kAABBCCOwn this group has no logHetKaA2 or logHetKaB2 and no SHetAAB or SHetABB; only the
// lines listed here are stored for the model.
const Lines kHomoHeteroOwn = {
    F("logKa2Ka1ratio", logKa2Ka1ratio),
    Fl("VarylogKa2Ka1ratio", VarylogKa2Ka1ratio),
    F("logHetKaAMoDi", logHetKaAMoDi),
    Fl("VarylogHetKaAMoDi", VarylogHetKaAMoDi),
    F("logHetKaBMoDi", logHetKaBMoDi),
    Fl("VarylogHetKaBMoDi", VarylogHetKaBMoDi),
    F("SHetAA", SHetAA),
    Fl("VarySHetAA", VarySHetAA),
    F("SHetBB", SHetBB),
    Fl("VarySHetBB", VarySHetBB),
    F("SHetAABB", SHetAABB),
    Fl("VarySHetAABB", VarySHetAABB),
};
// Each condition reads the model flags when the block is used, so the model has to be selected
// before its lines are counted, written or read. Plain bHetABC meets none of the own-line
// conditions and goes straight from head to tail. It then has the six anisotropy lines, while
// bHetABC2Site has eight through the two AnisoABB entries.
const Lines kTwoComponent = {
    Group(kTwoComponentHead),
    When(Group(kLinkedTitration), IsLinkedTitration),
    When(Group(kTwoSiteOwn), IsHetABC2Site),
    When(Group(kTrimerOwn), IsHetABTrimer),
    When(Group(kAABCOwn), IsHetAABC2Site),
    When(Group(kAABBCCOwn), IsHetAABBCC2Site),
    When(Group(kHomoHeteroOwn), IsHetAABBCCHomoHetero),
    Group(kTwoComponentTail),
    When(Group(kTwoComponentAnisotropy), HasTwoComponentAnisotropy),
    When(F("AnisoABB", AnisoABB), IsHetABC2Site),
    When(Fl("VaryAnisoABB", VaryAnisoABB), IsHetABC2Site),
    When(Fl("bHetAABBCC2SiteClosure", bHetAABBCC2SiteClosure), IsHetAABBCC2Site),
    Group(kHeteroNonIdeality),
    Group(kConcCorrection),
};
// The text is a format whose %d takes the number of lines; the trimer's wording differs from the
// common kCountLine, so the two are not interchangeable in its files.
const char* TwoComponentCountLine() {
  return bHetABTrimer ? "%d (# of parameters follow)\n" : kCountLine;
}

// A model that gets its own lines in kTwoComponent must have its flag here as well, otherwise
// SelectedParamBlock never reaches this block for it.
bool TwoComponentSelected() {
  return bHetABC || IsLinkedTitration() || bHetABC2Site || bHetABTrimer || bHetAABC2Site ||
         bHetAABBCC2Site || bHetAABBCCHomoHetero;
}

}  // namespace

ParamBlock TwoComponentBlock() {
  return {"two-component", TwoComponentSelected, kTwoComponent, nullptr, TwoComponentCountLine};
}

}  // namespace paramtables
