// TTransferStruct: the transfer buffer of the global parameter dialog, 115 fields bound to the
// same control ids in every template of that dialog. What a field carries depends on the model
// (its template labels it); the names say only what the species layout uses them for. The main
// window keeps one instance for the whole run, so a field no fill writes keeps its last text.
#pragma once
#include <span>

#include "dialogs/transfer_binding.h"

// Bytes of a number field (19 characters and the NUL) and of the two file-name fields.
constexpr int kParamNumberBytes = 20;
constexpr int kParamPathBytes = 260;

struct TTransferStruct {
  // Species rows 1 to 4: present, float c, float D (or M), float s; then c, D (or M), s.
  CheckState comp1Ch = 1;
  CheckState c1Ch = 1;
  CheckState d1Ch = 0;
  CheckState s1Ch = 1;
  char c1Edit[kParamNumberBytes] = {};
  char d1Edit[kParamNumberBytes] = {};
  char s1Edit[kParamNumberBytes] = {};
  CheckState comp2Ch = 1;
  CheckState c2Ch = 1;
  CheckState d2Ch = 0;
  CheckState s2Ch = 1;
  char c2Edit[kParamNumberBytes] = {};
  char d2Edit[kParamNumberBytes] = {};
  char s2Edit[kParamNumberBytes] = {};
  CheckState comp3Ch = 1;
  CheckState c3Ch = 1;
  CheckState d3Ch = 0;
  CheckState s3Ch = 1;
  char c3Edit[kParamNumberBytes] = {};
  char d3Edit[kParamNumberBytes] = {};
  char s3Edit[kParamNumberBytes] = {};
  CheckState comp4Ch = 1;
  CheckState c4Ch = 1;
  CheckState d4Ch = 0;
  CheckState s4Ch = 1;
  char c4Edit[kParamNumberBytes] = {};
  char d4Edit[kParamNumberBytes] = {};
  char s4Edit[kParamNumberBytes] = {};
  // Initial distribution (a radio pair) and the time-derivative option.
  CheckState xinitCh = 0;
  CheckState constinitCh = 1;
  CheckState timederivCh = 1;
  // Noise, baseline, meniscus and bottom.
  CheckState rinoiseCh = 0;
  CheckState baselineCh = 0;
  char blEdit[kParamNumberBytes] = {};
  CheckState meniscusCh = 0;
  char mnEdit[kParamNumberBytes] = {};
  CheckState bottomCh = 0;
  char boEdit[kParamNumberBytes] = {};
  // Fit tolerance (percent), grid size, max dc/c; grid methods (a radio pair 441/444).
  char toEdit[kParamNumberBytes] = {};
  char grEdit[kParamNumberBytes] = {};
  char mxEdit[kParamNumberBytes] = {};
  CheckState claverieCh = 1;
  CheckState adapgridCh = 0;
  char sgridEdit[kParamNumberBytes] = {};
  CheckState sgridCh = 0;
  CheckState autosgridCh = 0;
  CheckState fixeddtCh = 0;
  // Local/global option pairs (radio pairs).
  CheckState locBaselineCh = 0;
  CheckState globBaselineCh = 0;
  CheckState locBottomCh = 0;
  CheckState globBottomCh = 0;
  CheckState locMeniscusCh = 0;
  CheckState globMeniscusCh = 0;
  CheckState locConcCh = 0;
  CheckState globConcCh = 0;
  // File names.
  char filenameEdit[kParamPathBytes] = {};
  char filenameEdit2[kParamPathBytes] = {};
  // Non-participating species.
  char XSpecEditM[kParamNumberBytes] = {};
  char XSpecEditS[kParamNumberBytes] = {};
  CheckState XSpecWithCh = 0;
  CheckState XSpecMCh = 0;
  CheckState XSpecSCh = 0;
  CheckState XSpecCCh = 0;
  char XSpecEditV[kParamNumberBytes] = {};
  CheckState XSpecVCh = 0;
  // Hetero-association sedimentation coefficients (edit before its box).
  char sHetAEdit[kParamNumberBytes] = {};
  CheckState sHetACh = 0;
  char sHetBEdit[kParamNumberBytes] = {};
  CheckState sHetBCh = 0;
  char sHetABEdit[kParamNumberBytes] = {};
  CheckState sHetABCh = 0;
  char sHetABBEdit[kParamNumberBytes] = {};
  CheckState sHetABBCh = 0;
  char sHetAAEdit[kParamNumberBytes] = {};
  CheckState sHetAACh = 0;
  char sHetAABEdit[kParamNumberBytes] = {};
  CheckState sHetAABCh = 0;
  char sHetBBEdit[kParamNumberBytes] = {};
  CheckState sHetBBCh = 0;
  char sHetAABBEdit[kParamNumberBytes] = {};
  CheckState sHetAABBCh = 0;
  // Non-ideality.
  char eqVirialBEdit[kParamNumberBytes] = {};
  CheckState eqFloatVirialBCh = 0;
  CheckState eqWithVirialBCh = 0;
  CheckState eqWithHydrodynkdCh = 0;
  // Dissociation rate constants (log10).
  char HetkoffEdit[kParamNumberBytes] = {};
  CheckState HetkoffCh = 0;
  char Hetkoff2Edit[kParamNumberBytes] = {};
  CheckState Hetkoff2Ch = 0;
  char HetkoffAAEdit[kParamNumberBytes] = {};
  CheckState HetkoffAACh = 0;
  // Enthalpies.
  char HetEnthalpyABEdit[kParamNumberBytes] = {};
  CheckState HetEnthalpyABCh = 0;
  char HetEnthalpyABBEdit[kParamNumberBytes] = {};
  CheckState HetEnthalpyABBCh = 0;
  char HetEnthalpyAABEdit[kParamNumberBytes] = {};
  CheckState HetEnthalpyAABCh = 0;
  char HetEnthalpyAABBEdit[kParamNumberBytes] = {};
  CheckState HetEnthalpyAABBCh = 0;
  char HetEnthalpyAAEdit[kParamNumberBytes] = {};
  CheckState HetEnthalpyAACh = 0;
  char HetEnthalpyBBEdit[kParamNumberBytes] = {};
  CheckState HetEnthalpyBBCh = 0;
  // Cooperativity blocks of the two-site ternary models (box before its edit).
  CheckState KBACCh = 0;
  char KBACEdit[kParamNumberBytes] = {};
  CheckState sBACCh = 0;
  char sBACEdit[kParamNumberBytes] = {};
  CheckState dHBACCh = 0;
  char dHBACEdit[kParamNumberBytes] = {};
  CheckState KCABCh = 0;
  char KCABEdit[kParamNumberBytes] = {};
  CheckState sCABCh = 0;
  char sCABEdit[kParamNumberBytes] = {};
  CheckState dHCABCh = 0;
  char dHCABEdit[kParamNumberBytes] = {};
};

// The 115 bindings in field order (control creation order): field, id, CanClose's test and its
// place in the check order.
std::span<const FieldBinding<TTransferStruct>> GlobalTransferBindings();
constexpr int kGlobalTransferFields = 115;
// The control id of filenameEdit, tested only under one model with spectroscopy data.
constexpr int kFilenameEditId = 478;

// The species row fields, row 1..4.
CheckState& CompCh(TTransferStruct& b, int row);
CheckState& ConcCh(TTransferStruct& b, int row);
CheckState& DiffCh(TTransferStruct& b, int row);
CheckState& SedCh(TTransferStruct& b, int row);
char (&ConcEdit(TTransferStruct& b, int row))[kParamNumberBytes];
char (&DiffEdit(TTransferStruct& b, int row))[kParamNumberBytes];
char (&SedEdit(TTransferStruct& b, int row))[kParamNumberBytes];
