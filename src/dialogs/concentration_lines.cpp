// The concentration lines that the drawing of the parameter texts adds for the interacting
// models after the sixteen slots: one line from the experiment's local concentrations, or one
// per data file from its per-file rows. Values of the interacting models are shown in µM.
//
// An experiment without local concentrations (or without the per-file rows, as a velocity
// record has none) shows the labels and links of its lines without values, as there is nothing
// to read them from. Every experiment's lines carry the labels of the first experiment's
// ("c(uM)= ", "ca(tot in uM)= "), so that no line beside the first is a bare number.
#include "dialogs/concentration_lines.h"

#include "dialogs/experiment_set_view.h"
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "model/state.h"

namespace {

using G = GlobalModelState;

constexpr double kMicromolar = 1e6;
// Slot of the single line; the line of data file f goes to slot kFirstFileSlot + f.
constexpr int kSingleLineSlot = 16, kFirstFileSlot = 15;

enum class Group { None, AB, ABSites, ABC, SelfAssociation, Species };

struct GroupMember {
  bool G::*flag;
  Group group;
};

constexpr GroupMember kGroups[] = {
    {&G::bHetABC, Group::AB},
    {&G::bHetABTrimer, Group::ABSites},
    {&G::bHetABC2Site_indep, Group::ABSites},
    {&G::bHetABC2Site, Group::ABSites},
    {&G::bHetAABC2Site, Group::ABSites},
    {&G::bHetAABBCC2Site, Group::ABSites},
    {&G::bHetAABBCCHomoHetero, Group::ABSites},
    {&G::bHetABCTriple, Group::ABC},
    {&G::bHetABC_comp, Group::ABC},
    {&G::bHetABC2Site_comp, Group::ABC},
    {&G::bHetABC2Site_compMACRO, Group::ABC},
    {&G::bHetABC2Site_comp2, Group::ABC},
    {&G::bHetABBCTriple, Group::ABC},
    {&G::bHetABBCCTriple, Group::ABC},
    {&G::bIASingleSpec, Group::SelfAssociation},
    {&G::bHomoNAssoc, Group::SelfAssociation},
    {&G::bMonoDimerTetramer, Group::SelfAssociation},
    {&G::bMonoMmerNmer, Group::SelfAssociation},
    {&G::b2StepIsodesmic, Group::SelfAssociation},
    {&G::bMonoTetraOctamer, Group::SelfAssociation},
    {&G::bMonoDimer, Group::SelfAssociation},
    {&G::bConfChangeKin, Group::SelfAssociation},
    {&G::bMonoTrimer, Group::SelfAssociation},
};

// The complexes after A and B (and C) in a file's row: first entry and the text of the tail.
struct Tail {
  bool G::*flag;
  int first, count;
  const char* text;
};

constexpr Tail kTails[] = {
    {&G::bHetABC, 3, 1, "cab= %.3f"},
    {&G::bHetABC2Site, 3, 2, "cab= %.3f, cabb = %.3f"},
    {&G::bHetABTrimer, 3, 3, "cab= %.3f, cabb = %.3f, cabbb = %.3f"},
    {&G::bHetAABC2Site, 3, 4, "aa=%.3f,ab=%.3f,aab =%.3f,aabb=%.3f"},
    {&G::bHetAABBCC2Site, 3, 6, "aa=%.3f,bb=%.3f,ab=%.3f,aab =%.3f,bba=%.3f,aabb=%.3f"},
    {&G::bHetAABBCCHomoHetero, 3, 4, "aa=%.3f,bb=%.3f,ab=%.3f,aabb=%.3f"},
    {&G::bHetABCTriple, 4, 3, "ab=%.3f, ac=%.3f, abc= %.3f"},
};

Group GroupOf(const CExperiment& x) {
  switch (x.ExperimentType) {
    case ISOTHERM:
    case SPRSOLCOMP:
    case ANISOTROPY:
    case FLUORESCENCEBIND:
    case SURFBIND:
    case ITC: return Group::None;
    default: break;
  }
  const GlobalModelState& g = TheGlobalModelState();
  for (const GroupMember& m : kGroups)
    if (g.*m.flag) return m.group;
  if (x.ExperimentType == MULTISEDEQ && bSpeciesAnalysis) return Group::Species;
  return Group::None;
}

// One concentration: the linked experiment's number, or the value (× scale) when the list has
// it, else nothing.
struct Conc {
  int link;  // 0: own value
  const float* list;
  int entry;
  double scale;
};

void AppendConc(const Conc& c, const char* linked, const char* value) {
  if (c.link)
    AppendLine(Ctext, linked, {c.link});
  else if (c.list)
    AppendLine(Ctext, value, {c.list[c.entry] * c.scale});
}

int LinkOf(LinkTable t, int n) {
  const int link = LinkedExperiment(t, n);
  return link != n ? link : 0;
}

const char* FileName(const CExperiment& x, int f) {
  return x.ppDataFileNames && x.ppDataFileNames[f] ? x.ppDataFileNames[f] : "";
}

const float* FileRow(const CExperiment& x, int f) {
  return x.ppMultiLocalConcentrations ? x.ppMultiLocalConcentrations[f] : nullptr;
}

void AppendTail(const float* row) {
  const GlobalModelState& g = TheGlobalModelState();
  for (const Tail& t : kTails) {
    if (!(g.*t.flag)) continue;
    if (!row) return;
    TextArgs args;
    for (int k = 0; k < t.count; ++k) args.v[args.n++] = kMicromolar * row[t.first + k];
    AppendLine(Ctext, t.text, args);
    return;
  }
}

// The single line of the two- and three-component groups.
void MakeSingleLine(const CExperiment& x, Group group, bool print) {
  const int n = x.iExperimentNumber;
  const float* c = x.pLocalConcentrations;
  const Conc a{LinkOf(LinkTable::ConcA, n), c, 1, kMicromolar};
  const Conc cc{LinkOf(LinkTable::ConcC, n), c, 3, kMicromolar};
  // B as a molar ratio (unscaled) or a concentration.
  const bool ratio = bConcBMolarRatio;
  const Conc b = ratio ? Conc{LinkOf(LinkTable::ConcB, n), x.ABCMolarRatios, 1, 1.0}
                       : Conc{LinkOf(LinkTable::ConcB, n), c, 2, kMicromolar};
  SetLine(Ctext, "ca(tot in uM)= ");
  if (group == Group::ABC) {
    AppendConc(a, "xp#%d,", print ? "%.3f" : "%.3f ");
    AppendLine(Ctext, ratio ? ", cb/ca= " : ", cb= ");
    AppendConc(b, "xp#%d,", "%.3f");
    AppendLine(Ctext, ", cc= ");
    AppendConc(cc, print ? "xp#%d," : "xp#%d", "%.3f");
    return;
  }
  AppendConc(a, "xp#%d,", "%.3f, ");
  AppendLine(Ctext, ratio ? " cb/ca= " : " cb= ");
  AppendConc(b, "xp#%d,", "%.3f");
}

// The line of data file f of the two- and three-component groups.
void MakeFileLine(const CExperiment& x, Group group, int f) {
  const int n = x.iExperimentNumber;
  const float* row = FileRow(x, f);
  const Conc a{LinkOf(LinkTable::ConcA, n), row, 1, kMicromolar};
  const Conc b{LinkOf(LinkTable::ConcB, n), row, 2, kMicromolar};
  const Conc c{LinkOf(LinkTable::ConcC, n), row, 3, kMicromolar};
  SetLine(Ctext, "%s: ca(rb in uM)= ", {FileName(x, f)});
  AppendConc(a, "xp#%d,", "%.3f, ");
  AppendLine(Ctext, " cb= ");
  AppendConc(b, "xp#%d,", "%.3f, ");
  if (group == Group::ABC) {
    AppendLine(Ctext, "cc= ");
    AppendConc(c, "xp#%d,", "%.3f, ");
  }
  AppendTail(row);
}

}  // namespace

void DrawConcentrationLines(const CExperiment& x, bool print, const ConcentrationLineSink& draw) {
  const Group group = GroupOf(x);
  if (group == Group::None) return;
  const int n = x.iExperimentNumber;
  const bool single =
      bSedEqMassConservation || x.ExperimentType == SEDVELOCITY || x.ExperimentType == DLS;

  if (group == Group::Species) {
    for (int f = 1; f <= x.NFILES; ++f) {
      const float* row = FileRow(x, f);
      if (print)
        SetLine(Ctext, "%s: ", {FileName(x, f)});
      else
        SetLine(Ctext, "");
      if (row)
        AppendLine(Ctext, "c1= %.3f, c2= %.3f, c3= %.3f, c4 = %.3f",
                   {row[1], row[2], row[3], row[4]});
      draw(kFirstFileSlot + f, Ctext);
    }
    return;
  }

  if (group == Group::SelfAssociation) {
    if (IsLinked(LinkTable::ConcA, n)) {
      const int link = LinkedExperiment(LinkTable::ConcA, n);
      SetLine(Ctext, print ? "concs linked to experiment #%d" : "c in xp#%d", {link});
      draw(kSingleLineSlot, Ctext);
      return;
    }
    if (single) {
      const float* c = x.pLocalConcentrations;
      SetLine(Ctext, "c(uM)= ");
      if (c) AppendLine(Ctext, "%.3f", {kMicromolar * c[1]});
      AppendLine(Ctext, ", n = %.1f", {ihomoassocn});
      draw(kSingleLineSlot, Ctext);
      return;
    }
    for (int f = 1; f <= x.NFILES; ++f) {
      const float* row = FileRow(x, f);
      SetLine(Ctext, print ? "ca1(at rb in uM)= " : "ca(rb in uM)= ");
      if (row) AppendLine(Ctext, "%.3f", {kMicromolar * row[1]});
      draw(kFirstFileSlot + f, Ctext);
    }
    return;
  }

  if (single) {
    MakeSingleLine(x, group, print);
    draw(kSingleLineSlot, Ctext);
    return;
  }
  for (int f = 1; f <= x.NFILES; ++f) {
    MakeFileLine(x, group, f);
    draw(kFirstFileSlot + f, Ctext);
  }
}
