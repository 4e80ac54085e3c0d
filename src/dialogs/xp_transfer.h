// XTransferStruct: the transfer buffer of the per-experiment parameter dialog, 98 fields bound
// to the controls of the 26 experiment templates (kept in the main window, so its contents
// persist from one opening to the next). The meaning of most fields changes with the
// experiment type; the command that opens the dialog fills and reads them.
#pragma once
#include <span>
#include <string>

#include "dialogs/transfer_binding.h"

struct XTransferStruct {
  char extAEdit[20] = {};
  char extBEdit[20] = {};
  CheckState VaryextACh = 0;
  CheckState VaryextBCh = 0;
  char xptypeEdit[200] = {};
  char fnameEdit[500] = {};
  CheckState activeCh = 1;
  char vbarEdit[20] = {};
  char bufdensEdit[20] = {};
  char viscEdit[20] = {};
  char concfacEdit[20] = {};
  char weightsEdit[20] = {};
  CheckState baselineCh = 0;
  CheckState RINoiseCh = 0;
  CheckState TINoiseCh = 0;
  CheckState VaryMenCh = 0;
  CheckState VaryBotCh = 0;
  char menEdit[20] = {};
  char botEdit[20] = {};
  char noiseEdit[20] = {};
  char MCnoiseEdit[20] = {};
  CheckState UseMCnoiseCh = 0;
  CheckState UseMCresCh = 0;
  CheckState MultiplyWeightSqrtCh = 0;
  char commentEdit[200] = {};
  char centerpieceEdit[20] = {};
  char pathlengthEdit[20] = {};
  CheckState redirmenbotCh = 0;
  char redirmenbotEdit[20] = {};
  CheckState redirextACh = 0;
  char redirextAEdit[20] = {};
  CheckState redirextBCh = 0;
  char redirextBEdit[20] = {};
  char rotorEdit[20] = {};
  CheckState corrStretchTICh = 0;
  CheckState corrStretchMCCh = 0;
  char temperatureEdit[20] = {};
  CheckState SwIsoCh = 0;
  CheckState MwIsoCh = 0;
  CheckState PCIsoCh = 0;
  CheckState GilbertSwCh = 0;
  CheckState GilbertPopCh = 0;
  CheckState SwComplexIsoCh = 0;
  CheckState SigFractComplexIsoCh = 0;
  char extCEdit[20] = {};
  CheckState VaryextCCh = 0;
  CheckState redirextCCh = 0;
  char redirextCEdit[20] = {};
  CheckState ITCTitrateBintoACh = 0;
  CheckState ITCTitrateAintoBCh = 0;
  CheckState ITCTitrateBintoACCh = 0;
  CheckState ITCTitrateACintoBCh = 0;
  CheckState ITCTitrateBCintoACh = 0;
  CheckState ITCTitrateAintoBCCh = 0;
  CheckState ITCTitrateCintoABCh = 0;
  CheckState ITCTitrateABintoCCh = 0;
  CheckState ITCTitrateAintoCCh = 0;
  CheckState ITCTitrateCintoACh = 0;
  CheckState ITCTitrateBintoCCh = 0;
  CheckState ITCTitrateCintoBCh = 0;
  CheckState ITCTitrateBCintoACCh = 0;
  char ITCTripleIniCtoBSyringeRatioEdit[20] = {};
  char ITCTripleIniCtoARatioEdit[20] = {};
  char ITCTripleIniCtoBRatioEdit[20] = {};
  char ITCTripleIniBtoARatioEdit[20] = {};
  char ITCVolumeEdit[20] = {};
  CheckState VarySpecChange1Ch = 0;
  CheckState VarySpecChange2Ch = 0;
  CheckState VarySpecChange3Ch = 0;
  CheckState VarySpecChange4Ch = 0;
  CheckState VarySpecChange5Ch = 0;
  CheckState VarySpecChange6Ch = 0;
  char SpecChange1Edit[20] = {};
  char SpecChange2Edit[20] = {};
  char SpecChange3Edit[20] = {};
  char SpecChange4Edit[20] = {};
  char SpecChange5Edit[20] = {};
  char SpecChange6Edit[20] = {};
  CheckState RedirSpecChange1Ch = 0;
  CheckState RedirSpecChange2Ch = 0;
  CheckState RedirSpecChange3Ch = 0;
  CheckState RedirSpecChange4Ch = 0;
  CheckState RedirSpecChange5Ch = 0;
  CheckState RedirSpecChange6Ch = 0;
  char RedirSpecChange1Edit[20] = {};
  char RedirSpecChange2Edit[20] = {};
  char RedirSpecChange3Edit[20] = {};
  char RedirSpecChange4Edit[20] = {};
  char RedirSpecChange5Edit[20] = {};
  char RedirSpecChange6Edit[20] = {};
  CheckState RedirSpecChange7Ch = 0;
  CheckState RedirSpecChange8Ch = 0;
  char RedirSpecChange7Edit[20] = {};
  char RedirSpecChange8Edit[20] = {};
  CheckState VarySpecChange7Ch = 0;
  CheckState VarySpecChange8Ch = 0;
  char SpecChange7Edit[20] = {};
  char SpecChange8Edit[20] = {};
};

// The 98 bindings in field order (control creation order).
std::span<const FieldBinding<XTransferStruct>> XTransferBindings();

// Fields of the spectral-change groups n = 1..8 and of the thirteen titration directions.
char (&SpecChangeEdit(XTransferStruct& b, int n))[20];
char (&RedirSpecChangeEdit(XTransferStruct& b, int n))[20];
CheckState& VarySpecChangeCh(XTransferStruct& b, int n);
CheckState& RedirSpecChangeCh(XTransferStruct& b, int n);
// The seven isotherm-kind fields (SwIsoCh .. SigFractComplexIsoCh), k = 0..6.
CheckState& IsothermKindCh(XTransferStruct& b, int k);
constexpr int kIsothermKinds = 7;

// The first value of the buffer outside its physical range, among the fields the template t
// shows ("" when none): the temperature (above absolute zero, at most 200 C).
std::string XpRangeError(const XTransferStruct& b, const platform::DialogTemplate& t);
