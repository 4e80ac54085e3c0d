// The sections of the thermodynamic report as data: self-association lines, the linked
// A + B <-> AB sections with their structural estimates, the single-pair and ternary lines, and
// the blocks of the multi-site models (exponent, cooperativity and enthalpy of each complex).
#include <cmath>

#include "itcanalysis/thermo_report.h"

namespace thermo {
namespace {

using G = GlobalModelState;
using hetero::LogSum;
using hetero::LogTerm;

// Fills the slots of a LogSum from index 0, in the order given, and leaves the remaining slots
// value-initialised. Nothing checks i against the number of slots. The longest list in these
// tables, the one for CBABC, has seven terms.
LogSum Log(std::initializer_list<LogTerm> terms) {
  LogSum sum{};
  int i = 0;
  for (const LogTerm& t : terms) sum[i++] = t;
  return sum;
}
// A term stores which member of the state to read, not its current value, so tables built once
// still follow later parameter changes. times is the weight of the exponent: 2 stands for a
// squared constant, because powers of K become multiples of log K.
LogTerm T(float G::*param, int times = 1) { return {param, times}; }

// h, h − ΔG and 1000 (h − ΔG)/T of an enthalpy h paired with the exponent x.
Args Enthalpy(const Context& c, double h, double x) {
  // c.DG uses the RT held in the context, and the last value divides by c.T, so the two must
  // belong to the same temperature. With h = -10 and dG = -8 kcal/mol, T*dS is -2 kcal/mol, and at
  // 298.15 K dS is -2000 / 298.15 = -6.71 cal/(mol K).
  const double dG = c.DG(x);
  return {h, h - dG, 1000.0 * (h - dG) / c.T};
}
// x is a decimal exponent, not the constant itself. For x = 6 and RT = 0.6 kcal/mol the values are
// 1e6 and -0.6 * 2.3026 * 6 = -8.29 kcal/mol.
Args KAndDG(const Context& c, double x) { return {std::pow(10.0, x), c.DG(x)}; }
// Holds for one-to-one binding and for dimerisation: K = c / (c * c) gives c = 1/K, so x = 6
// yields 1e-6 M. Larger oligomers need a root of 1/K and compute it in their own lines.
Args HalfPoint(double x) { return {std::pow(10.0, -x)}; }

// ---- Self-association ----

// Exponent of the larger oligomer of the three-species schemes.
double SecondOligomer() {
  // With Vary148SecondStepDiff set, logKaMoOct148 describes the assembly of n/m m-mers into one
  // n-mer, so the exponents of those m-mers are added: m = 4, n = 8, 15 and 5 give 2 * 15 + 5 =
  // 35. Otherwise logKaMoOct148 is already the overall exponent from monomers. The fixed 1-4-8 and
  // 1-2-4 sections also call this, so MoMNassocN / MoMNassocM has to be 2 for them.
  return Vary148SecondStepDiff != 0 ? (MoMNassocN / MoMNassocM) * logKaMoTe148 + logKaMoOct148
                                    : logKaMoOct148;
}

// The concentration at which monomer and tetramer are equal follows from K = c4 / c1^4, so c^3 =
// 1/K and the exponent is divided by 3: logKaMoTe148 = 15 gives 1e-5 M. A lambda that returns a
// braced list needs its "-> Args", since the type cannot be deduced from the braces.
const std::vector<Line> kMonoTetraOctamer = {
    {"Ka14 = %.3e M^-3,\t deltaG14 = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, logKaMoTe148); }},
    {"(c1 = c4 at %.3e M)\n",
     [](const Context&) -> Args { return {std::pow(10.0, -double(logKaMoTe148) / 3)}; }},
    {"Ka18 = %.3e M^-7,\tdeltaG18 = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, SecondOligomer()); }},
};

// The same globals as in the 1-4-8 scheme serve here with other meanings: logKaMoTe148 is the
// exponent of the dimer and SecondOligomer() that of the tetramer. The model flag decides which
// reading applies.
const std::vector<Line> kMonoDimerTetramer = {
    {"Ka12 = %.3e M^-1,\t deltaG12 = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, logKaMoTe148); }},
    {"(Kd12 = %.3e M)\n", [](const Context&) { return HalfPoint(logKaMoTe148); }},
    {"Ka14 = %.3e M^-3,\tdeltaG14 = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, SecondOligomer()); }},
};

// The general form of the two fixed schemes above, with the oligomer sizes taken from MoMNassocM
// and MoMNassocN and printed into the labels and units.
const std::vector<Line> kMonoMmerNmer = {
    {"m = %d, n = %d\n",
     [](const Context&) -> Args {
       // The int casts select the int constructor of Arg. Format then hands snprintf an int, as %d
       // requires; a double in this place would not match the conversion.
       return {int(std::floor(MoMNassocM)), int(std::floor(MoMNassocN))};
     }},
    {"Ka1m = %.3e M^-%d,\t deltaG1m = %.3f kcal/Mol\n",
     [](const Context& c) -> Args {
       // The values must stand in the order of the conversions in the format: constant, unit
       // power, free energy. An m-mer forms from m monomers, so its constant has the unit
       // M^-(m-1), for example M^-3 for m = 4.
       return {std::pow(10.0, double(logKaMoTe148)), int(std::floor(MoMNassocM)) - 1,
               c.DG(logKaMoTe148)};
     }},
    {"(c1 = c%d at %.3e M)\n",
     [](const Context&) -> Args {
       // From K = cm / c1^m, equal concentrations lie at K^(-1/(m-1)): m = 3 and an exponent of 10
       // give 1e-5 M. The size enters this power unrounded and is floored just for the label. m
       // has to be greater than 1, as m - 1 is the divisor.
       return {int(std::floor(MoMNassocM)),
               std::pow(10.0, -double(logKaMoTe148) / (double(MoMNassocM) - 1))};
     }},
    {"Ka1n = %.3e M^-%d,\tdeltaG1n = %.3f kcal/Mol\n",
     [](const Context& c) -> Args {
       // Takes the exponent from SecondOligomer(), so the line shows the overall constant from
       // monomers in either setting of Vary148SecondStepDiff. The unit is M^-(n-1), M^-7 for n =
       // 8.
       return {std::pow(10.0, SecondOligomer()), int(std::floor(MoMNassocN)) - 1,
               c.DG(SecondOligomer())};
     }},
};

// A single oligomer of size ihomoassocn, built like the m-mer lines above but from its own
// globals.
const std::vector<Line> kHomoNAssoc = {
    {"n = %d\n", [](const Context&) -> Args { return {int(std::floor(ihomoassocn))}; }},
    {"Ka1n = %.3e M^-%d,\t deltaG1n = %.3f kcal/Mol\n",
     [](const Context& c) -> Args {
       // HomoAssocKa holds a decimal exponent despite its name, hence the power of ten here and
       // its direct use in c.DG.
       return {std::pow(10.0, double(HomoAssocKa)), int(std::floor(ihomoassocn)) - 1,
               c.DG(HomoAssocKa)};
     }},
    {"(c1 = c%d at %.3e M)\n",
     [](const Context&) -> Args {
       // The same root as for the m-mer: K^(-1/(n-1)), which needs n greater than 1. For n = 2 it
       // reduces to 1/K.
       return {int(std::floor(ihomoassocn)),
               std::pow(10.0, -double(HomoAssocKa) / (double(ihomoassocn) - 1))};
     }},
};

// logKaMoDi is used here as the exponent of a constant without a unit, so there is no
// concentration to report. The dimer and trimer sections read the same global as an association
// exponent.
const std::vector<Line> kConfChangeKin = {
    {"K = %.3e,\t deltaG = %.3f kcal/Mol\n", [](const Context& c) { return KAndDG(c, logKaMoDi); }},
};

// For a dimer K = c2 / c1^2, so equal molar concentrations of monomer and dimer lie at 1/K and
// HalfPoint applies directly.
const std::vector<Line> kMonoDimer = {
    {"Ka12 = %.3e M^-1,\t deltaG12 = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, logKaMoDi); }},
    {"(c1 = c2 at %.3e M)\n", [](const Context&) { return HalfPoint(logKaMoDi); }},
};

// logKaMoDi is the exponent of the trimer here. K = c3 / c1^3 gives c^2 = 1/K, hence the division
// by 2: an exponent of 10 gives 1e-5 M.
const std::vector<Line> kMonoTrimer = {
    {"Ka13 = %.3e M^-1,\t deltaG13 = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, logKaMoDi); }},
    {"(c1 = c3 at %.3e M)\n",
     [](const Context&) -> Args { return {std::pow(10.0, -double(logKaMoDi) / 2)}; }},
};

// ---- Linked A + B <-> AB (at the reference temperature) ----

const Line kLinkedHalfPoint = {"(ca = cb = cab at %.3e M)\n",
                               [](const Context&) { return HalfPoint(logKa25); }};
// The format has no conversions, so its value function returns an empty list. The line itself is
// unconditional; sections that may be printed without a titration build a copy with onlyWithITC
// set, so that the heading does not stand alone.
const Line kEnthalpyHeading = {"enthalpy and entropy:\n", [](const Context&) { return Args{}; }};

// The structural estimates; the literature of each relation closes its line.
const Line kAreasRelation1 = {
    "change in ASA non-polar = %.f A^2, polar = %.f A^2 (Murphy and Freire, Adv. Protein Chem. "
    "43:313-361, 1992)\n",
    [](const Context& c) -> Args { return {double(c.asanpRel1), double(c.asapRel1)}; }};
// The area fields of the context are filled by ASAnpASAp when a section has atReferenceTemperature
// set and are zero otherwise, so these lines belong in such sections. "%.f" prints whole Å².
const Line kAreasRelation2 = {
    "change in ASA non-polar = %.f A^2, polar = %.f A^2 (second empirical parametrisation of "
    "dCp and dH(60 C) by buried areas)\n",
    [](const Context& c) -> Args { return {double(c.asanpRel2), double(c.asapRel2)}; }};
// With dCp = -0.3, dH = -10 and dG = -9 (kcal units) at 298.15 K: -300 / 13.9 = -21.58 residues;
// deltaSsolv = -300 * ln(298.15/385.15) = 76.8; deltaSconf = -3.35 - 76.8 - 8 = -88.2; Nfold =
// -88.2 / -5.6 = 15.7. The texts repeat the constants that thermo_report.cpp computes with, so a
// change there has to be made here too.
const std::vector<Line> kStructuralTail = {
    {"\ndelta-Cp/13.9 = %.2f  = # of residues becoming solvent inaccessible upon complex "
     "formation (dCp of 13.9 cal/(mol K) per buried residue)\n",
     [](const Context& c) -> Args { return {double(c.Nsinac)}; }},
    {"deltaSsolv = deltaCp*log(298.15/385.15) = %.3f (Spolar and Record, Science 263:777-784, "
     "1994)\n",
     [](const Context& c) -> Args { return {double(c.deltaSsolv)}; }},
    {"deltaSconf = deltaSassoc - deltaSsolv - deltaSrt = %.3f (Spolar and Record, Science "
     "263:777-784, 1994)\n",
     [](const Context& c) -> Args { return {double(c.deltaSconf)}; }},
    {"Nfold = deltaSconf/(-5.6) = %.2f = # of residues participating in linked folding "
     "transitions, (Spolar and Record, Science 263:777-784, 1994)\n",
     [](const Context& c) -> Args { return {double(c.Nfold)}; }},
};

// The common start of the two temperature-dependent sections, returned as a new vector so that the
// callers can append to their own copy. "25C" is fixed text, while the numbers use
// ITC_REFTEMPERATURE through the context. HeatCapacity25 is in kcal/(mol K) and is multiplied by
// 1000 for its line.
std::vector<Line> TemperatureLines() {
  return {
      {"K(@25C) = %.3e M^-1,\t deltaG(@25C) = %.3f kcal/Mol\n",
       [](const Context& c) { return KAndDG(c, logKa25); }},
      kLinkedHalfPoint,
      kEnthalpyHeading,
      {"dH(@25C) = %.3f kcal/Mol,\t T*dS(@25C) = %.3f kcal/Mol,\t dS(@25C) = %.3f cal/Mol*K\n",
       [](const Context& c) { return Enthalpy(c, deltaH25, logKa25); }},
      {"dCp(@25C) = %.3f cal/MolK\n",
       [](const Context&) -> Args { return {1000.0 * HeatCapacity25}; }},
  };
}

// Stops after the two area relations. The entropy and folding estimates of kStructuralTail are
// written in the section with protonation.
std::vector<Line> Temperature() {
  std::vector<Line> l = TemperatureLines();
  // The fitted dH and dCp go into the area relations as they are. This heading tells the reader of
  // the report the assumption under which that is meaningful.
  l.push_back({"\nassuming absence of protonation (dHapp = dHint, dCpapp = dCp):\n",
               [](const Context&) { return Args{}; }});
  // Both relations are shown one after the other, since they turn the same dCp and dH(60 C) into
  // areas with different coefficients.
  l.push_back(kAreasRelation1);
  l.push_back(kAreasRelation2);
  return l;
}

// Differs from Temperature() in the heading and in the added tail. A line meant for both sections
// belongs in TemperatureLines().
std::vector<Line> Protonation() {
  std::vector<Line> l = TemperatureLines();
  l.push_back({"\nstructural estimates:\n", [](const Context&) { return Args{}; }});
  l.push_back(kAreasRelation1);
  l.push_back(kAreasRelation2);
  // Copies the tail, so kStructuralTail must be initialised before this runs. Sections() calls it
  // on first use, not while the constants of this file are being set up.
  l.insert(l.end(), kStructuralTail.begin(), kStructuralTail.end());
  return l;
}

// pKafree is printed as the number of linked protons in this section. The enthalpy lines carry no
// onlyWithITC flag and appear whether or not a titration is loaded. kLinkedHalfPoint and
// kEnthalpyHeading are copied in, so they have to be defined above this table.
const std::vector<Line> kBuffer = {
    {"K(app) = %.3e M^-1,\t deltaG(app) = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, logKa25); }},
    kLinkedHalfPoint,
    kEnthalpyHeading,
    {"dH(app) = %.3f kcal/Mol,\t T*dS(app) = %.3f kcal/Mol,\t dS(app) = %.3f cal/Mol*K\n",
     [](const Context& c) { return Enthalpy(c, deltaH25, logKa25); }},
    {"nH+ linked protons(app) = %.3f\n", [](const Context&) -> Args { return {double(pKafree)}; }},
};

// Unlike the buffer section, the enthalpy heading and values are dropped when no titration is
// loaded, while the constant and the half-point remain.
const std::vector<Line> kSalt = {
    {"at reference co-solute concentration of %f mM:\n K = %.3e M^-1,\t deltaG = %.3f kcal/Mol\n",
     [](const Context& c) -> Args {
       // One format prints two text lines and takes three values, the concentration in mM first.
       // KAndDG returns just the last two, so the list is written out.
       return {double(ReferenceSaltConc), std::pow(10.0, double(logKa25)), c.DG(logKa25)};
     }},
    kLinkedHalfPoint,
    {kEnthalpyHeading.format, kEnthalpyHeading.values, true},
    {"dH = %.3f kcal/Mol,\t T*dS = %.3f kcal/Mol,\t dS = %.3f cal/Mol*K\n",
     [](const Context& c) { return Enthalpy(c, deltaH25, logKa25); }, true},
};

// ---- Single pair and ternary complex ----

const std::vector<Line> kHetABC = {
    {"K = %.3e M^-1,\t deltaG = %.3f kcal/Mol\n",
     [](const Context& c) { return KAndDG(c, logHetKa); }},
    {"(ca = cb = cab at %.3e M)\n", [](const Context&) { return HalfPoint(logHetKa); }},
    {kEnthalpyHeading.format, kEnthalpyHeading.values, true},
    {"dH = %.3f kcal/Mol,\t T*dS = %.3f kcal/Mol,\t dS = %.3f cal/Mol*K\n",
     [](const Context& c) { return Enthalpy(c, HetEnthalpyAB, logHetKa); }, true},
};

// The ternary and the competition sections share these lines, so they are separate constants and
// Sections() picks from them. A change of wording here shows in both reports.
const Line kTripleAB = {"Kab = %.3e M^-1,\t deltaGab = %.3f kcal/Mol\n",
                        [](const Context& c) { return KAndDG(c, logHetKa); }};
const Line kTripleABHalf = {"(ca = cb = cab at %.3e M)\n",
                            [](const Context&) { return HalfPoint(logHetKa); }};
// logHetKAC is the exponent for C binding to free A. The effect of B already on A is reported
// apart from it, in kTripleCoop.
const Line kTripleAC = {"Kac = %.3e M^-1,\t deltaGac = %.3f kcal/Mol\n",
                        [](const Context& c) { return KAndDG(c, logHetKAC); }};
const Line kTripleACHalf = {"(ca = cc = cac at %.3e M)\n",
                            [](const Context&) { return HalfPoint(logHetKAC); }};
// logHetABCcoop is the exponent of a ratio of two constants, so the factor has no unit: 0 means no
// cooperativity (factor 1, dG 0), and 1 means tenfold tighter binding. The competition section
// leaves this line out.
const Line kTripleCoop = {
    "cooperative enhancement of binding C to preformed [AB]: \nK[ab]c/Kac = %.3e ,\t deltaGac = "
    "%.3f kcal/Mol\n",
    [](const Context& c) { return KAndDG(c, logHetABCcoop); }};
// A gated copy of the heading, tied to the same condition as the three enthalpy lines that follow.
const Line kTripleHeading = {kEnthalpyHeading.format, kEnthalpyHeading.values, true};
// The enthalpy has to be paired with the exponent of the same step, here AB with logHetKa. A
// mismatch would still print, but with a wrong entropy.
const Line kTripleHab = {
    "dHab = %.3f kcal/Mol,\t T*dSab = %.3f kcal/Mol,\t dSab = %.3f cal/Mol*K\n",
    [](const Context& c) { return Enthalpy(c, HetEnthalpyAB, logHetKa); }, true};
const Line kTripleHac = {
    "dHac = %.3f kcal/Mol,\t T*dSac = %.3f kcal/Mol,\t dSac = %.3f cal/Mol*K\n",
    [](const Context& c) { return Enthalpy(c, HetEnthalpyAC, logHetKAC); }, true};
// HetEnthalpyddABC is a difference of enthalpies and is paired with the exponent of the
// cooperativity factor, so T*dS and dS come out as differences between binding to AB and to A.
const Line kTripleHcoop = {
    "cooperative enhancement of binding C to preformed [AB]: \ndH[ab]c-dHac = %.3e kcal/Mol,\t  "
    "T*[dS[AB]c-dSac] = %.3f kcal/Mol,\t dS[ab]c-Sac = %.3f cal/Mol*K\n",
    [](const Context& c) { return Enthalpy(c, HetEnthalpyddABC, logHetABCcoop); }, true};

// ---- Block types of the multi-site sections ----

#define PAIR_ENTHALPY(n) "\ndH" n " = %.3f kcal/Mol,\t T*dS" n " = %.3f kcal/Mol,\t dS" n " = %.3f cal/Mol*K\n"

// WriteBlocks sets what each format receives: the first K and dG, the enthalpy format three
// values, the second one value for HalfPoint, MicroscopicKd and StepDissociation and two for
// Cooperativity. The conversions must match this; a conversion without a value prints as 0.
const BlockKind kAA = {"\ncomplex AA:\n\tKaa = %.3e M^-1,\t deltaGaa = %.3f kcal/Mol\n",
                       "\t(ca = caa at %.3e M)\n", PAIR_ENTHALPY("aa"), Second::HalfPoint};
const BlockKind kBB = {"\ncomplex BB:\n\tKbb = %.3e M^-1,\t deltaGbb = %.3f kcal/Mol\n",
                       "\t(cb = cbb at %.3e M)\n", PAIR_ENTHALPY("bb"), Second::HalfPoint};
// kABmacro and kABmicro print the same numbers and differ in the label. The table has to choose by
// what logHetKa means in its model: with two equal sites the macroscopic constant is twice the
// microscopic one.
const BlockKind kABmacro = {
    "\ncomplex AB:\n\tKab(macroscopic) = %.3e M^-1,\t deltaGab = %.3f kcal/Mol\n",
    "\t(ca = cb = cab at %.3e M)\n", PAIR_ENTHALPY("ab"), Second::HalfPoint};
const BlockKind kABmicro = {
    "\ncomplex AB:\n\tKab(microscopic) = %.3e M^-1,\t deltaGab = %.3f kcal/Mol\n",
    "\t(ca = cb = cab at %.3e M)\n", PAIR_ENTHALPY("ab"), Second::HalfPoint};
// With three equal sites the macroscopic first constant is three times that of one site.
// MicroscopicKd therefore prints 3/K: K = 3e6 gives Kd1 = 1e-6 M.
const BlockKind kABthree = {
    "\ncomplex AB (any A with 1 site occupied):\n\tKab(macroscopic) = %.3e M^-1,\t deltaGab = "
    "%.3f kcal/Mol\n",
    "\n\t\t(microscopic Kd1 = %.3e)\n", PAIR_ENTHALPY("ab"), Second::MicroscopicKd};
// Used where C joins the complexes of A with two B. The microscopic sections use kBAmicro, which
// differs in its title.
const BlockKind kBA = {
    "\ncomplex BA (second site on A):\n\tKba(microscopic) = %.3e M^-1,\t deltaGba = %.3f "
    "kcal/Mol\n",
    "\t(ca = cb = cba at %.3e M)\n", PAIR_ENTHALPY("ba"), Second::HalfPoint};
const BlockKind kBAmicro = {
    "\ncomplex BA (second site on A, microscopic):\n\tKba(microscopic) = %.3e M^-1,\t deltaGba = "
    "%.3f kcal/Mol\n",
    "\t(ca = cb = cba at %.3e M)\n", PAIR_ENTHALPY("ba"), Second::HalfPoint};
const BlockKind kAC = {"\ncomplex AC:\n\tKac = %.3e M^-1,\t deltaGac = %.3f kcal/Mol\n",
                       "\t(ca = cc = cac at %.3e M)\n", PAIR_ENTHALPY("ac"), Second::HalfPoint};
// The text names an A-C contact, while the section that uses it supplies logHetKBC as the exponent
// and HetEnthalpyBC as the enthalpy.
const BlockKind kACfirst = {
    "\ncomplex AC:\n\tKac (first site on A, microscopic) = %.3e M^-1,\t deltaGac = %.3f "
    "kcal/Mol\n",
    "\t(ca = cc = cac at %.3e M)\n", PAIR_ENTHALPY("ac"), Second::HalfPoint};
const BlockKind kCA = {
    "\ncomplex CA:\n\tKca (second site on A, microscopic) = %.3e M^-1,\t deltaGca = %.3f "
    "kcal/Mol\n",
    "\t(ca = cc = cca at %.3e M)\n", PAIR_ENTHALPY("ca"), Second::HalfPoint};
const BlockKind kBC = {"\ncomplex BC:\n\tKbc = %.3e M^-1,\t deltaGbc = %.3f kcal/Mol\n",
                       "\t(cb = cc = cbc at %.3e M)\n", PAIR_ENTHALPY("bc"), Second::HalfPoint};
// The second site of C for B. Its exponent is that of the first site plus logHetAB1Ccoop.
const BlockKind kBCsecond = {
    "\ncomplex BC:\n\tKbc (second site on C, microscopic) = %.3e M^-1,\t deltaGbc = %.3f "
    "kcal/Mol\n",
    "\t(cb = cc = cbc at %.3e M)\n", PAIR_ENTHALPY("bc"), Second::HalfPoint};
const BlockKind kCB = {
    "\ncomplex CB:\n\tKcb (first site on C, microscopic) = %.3e M^-1,\t deltaGcb = %.3f "
    "kcal/Mol\n",
    "\t(cb = cc = ccb at %.3e M)\n", PAIR_ENTHALPY("cb"), Second::HalfPoint};
// (AB)2: its enthalpy is that of AB + AB <-> (AB)2, paired with the free energy of that step.
const BlockKind kABAB = {
    "\ncomplex (AB)2:\n\tKabab = %.3e M^-3,\t deltaGabab = %.3f kcal/Mol\n",
    "\t(cab = cabab at %.3e M)\n",
    "enthalpic and entropic contributions to this complex: dHabab = %.3f kcal/Mol,\t T*ddSabab = "
    "%.3f kcal/Mol,\t dSabab = %.3f cal/Mol*K\n",
    Second::StepDissociation};

#undef PAIR_ENTHALPY

// Shared by two block types, so that the title of BAB reads the same and just the remark on the
// expected factor differs.
const char* const kBABFirst =
    "\ncomplex BAB (A with both sites occupied):\n\tKbab = %.3e M^-2,\t deltaGbab = %.3f "
    "kcal/Mol\n";
// The values are those of the cooperativity, not of the whole complex: for this kind WriteBlocks
// pairs h with the free energy of f instead of x.
const char* const kBABEnthalpy =
    "enthalpic and entropic contributions to cooperativity B<->B on A; ddHbab = %.3f kcal/Mol,\t "
    "T*ddSbab = %.3f kcal/Mol,\t ddSbab = %.3f cal/Mol*K\n";
// For two equal independent sites of constant k, the macroscopic steps are 2k and k/2, whose ratio
// is 0.25. A value above that means positive cooperativity, and the exponent without cooperativity
// is -0.602, not 0.
const BlockKind kBABtwo = {
    kBABFirst,
    "\tcooperativity factor for B<->B on A (expect statistical factor 0.25 for indistinguishable "
    "sites) = %.3e \t deltaGcoopBAB = %.3f kcal/Mol\n",
    kBABEnthalpy, Second::Cooperativity};
// For models with distinguishable sites: the site constants enter the exponent separately, so
// independent binding corresponds to a factor of 1 and no statistical factor is mentioned.
const BlockKind kBAB = {
    kBABFirst, "\tcooperativity factor for B<->B on A = %.3e \t deltaGcoopBAB = %.3f kcal/Mol\n",
    kBABEnthalpy, Second::Cooperativity};
const BlockKind kBABmicro = {
    "\ncomplex BAB (A with both sites occupied, microscopic):\n\tKbab = %.3e M^-2,\t deltaGbab = "
    "%.3f kcal/Mol\n",
    "\tmicroscopic cooperativity factor for B<->B on A = %.3e \t deltaGcoopBAB = %.3f kcal/Mol\n",
    kBABEnthalpy, Second::Cooperativity};
// Three equal sites of constant k have the macroscopic steps 3k, k and k/3. The second over the
// first is 1/3, the expected factor in the text.
const BlockKind kABBthree = {
    "\ncomplex ABB (any A with 2 sites occupied):\n\tKabb = %.3e M^-2,\t deltaGabb = %.3f "
    "kcal/Mol\n",
    "\tcooperativity factor for B<->B on A (expect statistical factor 0.333) = %.3e \t "
    "deltaGcoopABB = %.3f kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity B<->B on A; ddHabb = %.3f kcal/Mol,\t "
    "T*ddSabb = %.3f kcal/Mol,\t ddSabb = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// From the same steps, the third over the first is (k/3) / (3k) = 1/9 = 0.111. The factor refers
// to the first step and not to the second.
const BlockKind kABBB = {
    "\ncomplex ABBB (A with all 3 sites occupied):\n\tKabbb = %.3e M^-2,\t deltaGabbb = %.3f "
    "kcal/Mol\n",
    "\tcooperativity factor of the other two B towards adding the 3rd one (expect statistical "
    "factor 0.111) = %.3e \t deltaGcoopABB = %.3f kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity on addition of final B to ABB; ddHabbb "
    "= %.3f kcal/Mol,\t T*ddSabbb = %.3f kcal/Mol,\t ddSabbb = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// B can bind to either A of the dimer, so without real cooperativity the constant is twice that
// for a single A. An exponent of 0.301 is thus the neutral value.
const BlockKind kAAB = {
    "\ncomplex AAB:\n\tKaab = %.3e M^-2,\t deltaGaab = %.3f kcal/Mol\n",
    "\tcooperativity factor for AA<-->B relative to AB (enhancement of AB due to second A in "
    "dimer)\n\t(expect statistical factor 2)\n\t = %.3e \t dGaabcoop = %.3f kcal/Mol\n",
    "enthalpic and entropic contributions to this cooperativity: ddHaab = %.3f kcal/Mol,\t "
    "T*ddSaab = %.3f kcal/Mol,\t ddSaab = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// The mirror image of AAB, with A binding to a BB dimer. The factor of 2 has the same origin.
const BlockKind kABB = {
    "\ncomplex ABB:\n\tKabb = %.3e M^-2,\t deltaGabb = %.3f kcal/Mol\n",
    "\tcooperativity factor for BB<-->A relative to AB (enhancement of AB due to second B in "
    "dimer)\n\t(expect statistical factor 2)\n\t = %.3e \t dGabbcoop = %.3f kcal/Mol\n",
    "enthalpic and entropic contributions to this cooperativity: ddHabb = %.3f kcal/Mol,\t "
    "T*ddSabb = %.3f kcal/Mol,\t ddSabb = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// One title serves both forms of AABB, so the report shows the same complex name whichever is
// chosen.
const char* const kAABBFirst = "\ncomplex AABB:\n\tKaabb = %.3e M^-3,\t deltaGaabb = %.3f kcal/Mol\n";
const char* const kAABBEnthalpy =
    "enthalpic and entropic contributions to this cooperativity: ddHaabb = %.3f kcal/Mol,\t "
    "T*ddSaabb = %.3f kcal/Mol,\t ddSaabb = %.3f cal/Mol*K\n";
// The factor compares the second B on the AA dimer with the first B on it, which gives 0.25 for
// two equal independent sites, as in kBABtwo.
const BlockKind kAABB = {
    kAABBFirst,
    "\tcooperativity factor for B<-->B on AA dimer (enhancement of binding second B to AA dimer "
    "over first B to AA dimer)\n\t(expect statistical factor 0.25)\n\t = %.3e \t dGaabbcoop = "
    "%.3f kcal/Mol\n",
    kAABBEnthalpy, Second::Cooperativity};
// Replaces kAABB while ring closure is set. The factor then measures the closing of AA, BB and two
// AB contacts together, so the statistical 0.25 no longer applies and is not mentioned. Both forms
// must keep the same Second kind, because f and h of the block serve both.
const BlockKind kAABBring = {
    kAABBFirst,
    "\tcooperativity factor for ring closure along all 4 interfaces\n\t = %.3e \t dGaabbcoop = "
    "%.3f kcal/Mol\n",
    kAABBEnthalpy, Second::Cooperativity};
// For the model in which C binds to A itself. kABConB has the same complex name, but there C is
// attached to B.
const BlockKind kABConA = {
    "\ncomplex ABC (A with C bound and with B bound on site 1):\n\tKabc = %.3e M^-2,\t deltaGabc "
    "= %.3f kcal/Mol\n",
    "\tcooperativity factor for A<->C via B on site 1 (enhancement of C-AB over AC) = %.3e \t "
    "deltaGcoopABC = %.3f kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity A<->C via B on site 1: ddHabc = %.3f "
    "kcal/Mol,\t T*ddSabc = %.3f kcal/Mol,\t ddSabc = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// Shared by the two CBA types, as its wording does not depend on whether C sits on A or on B.
const char* const kCBAEnthalpy =
    "enthalpic and entropic contributions to cooperativity A<->C via B on site 2 of A; ddHcba = "
    "%.3f kcal/Mol,\t T*ddScba = %.3f kcal/Mol,\t ddScba = %.3f cal/Mol*K\n";
const BlockKind kCBAonA = {
    "\ncomplex CBA (A with C bound and with B bound on site 2):\n\tKcba = %.3e M^-2,\t deltaGcba "
    "= %.3f kcal/Mol\n",
    "\tcooperativity factor for A<->C via B on site 2 (enhancement of C-AB over AC) = %.3e \t "
    "deltaGcoopCBA = %.3f kcal/Mol\n",
    kCBAEnthalpy, Second::Cooperativity};
// The title of BABC in both models; the cooperativity lines differ because the factor is counted
// from a different starting point in each.
const char* const kBABCFirst =
    "\ncomplex BABC (A with B on site 2 and BC on site 1):\n\tKbabc = %.3e M^-3,\t deltaGbabc = "
    "%.3f kcal/Mol\n";
// The factor compares C binding to BAB with C binding to free A. It contains the whole effect of
// both B, so the ABC and CBA factors do not appear in the exponent.
const BlockKind kBABConA = {
    kBABCFirst,
    "\tcooperativity factor for C binding to fully occupied BAB versus unoccupied A = %.3e \t "
    "deltaGcoopBABC = %.3f kcal/Mol\n",
    "enthalpic and entropic contributions to this cooperativity: ddHbabc = %.3f kcal/Mol,\t "
    "T*ddSbabc = %.3f kcal/Mol,\t ddSbabc = %.3f cal/Mol*K\n",
    Second::Cooperativity};
const BlockKind kABConB = {
    "\ncomplex ABC (A with site 1 occupied by BC):\n\tKabc = %.3e M^-2,\t deltaGabc = %.3f "
    "kcal/Mol\n",
    "\tcooperativity factor for A<->C via B on site 1 of A = %.3e \t deltaGcoopABC = %.3f "
    "kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity A<->C via B on site 1 of A; ddHabc = "
    "%.3f kcal/Mol,\t T*ddSabc = %.3f kcal/Mol,\t ddSabc = %.3f cal/Mol*K\n",
    Second::Cooperativity};
const BlockKind kCBAonB = {
    "\ncomplex CBA (A with site 2 occupied by BC):\n\tKcba = %.3e M^-2,\t deltaGcba = %.3f "
    "kcal/Mol\n",
    "\tcooperativity factor for A<->C via B on site 2 of A = %.3e \t deltaGcoopCBA = %.3f "
    "kcal/Mol\n",
    kCBAEnthalpy, Second::Cooperativity};
// The factor is what remains after the cooperativity of C binding to AB has been counted, so the
// exponent in ABBCCTriple contains both.
const BlockKind kBABConB = {
    kBABCFirst,
    "\tcooperativity factor for B2<-->C for B on site 2 of A influencing binding of C to B on site "
    "1 of A \n\t(in addition to cooperativity of C binding to AB) = %.3e \t deltaGcoopBABC = %.3f "
    "kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity B2<-->C for B on site 2 of A "
    "influencing binding of C to B on site 1 of A\n\t(in addition to cooperativiy of C binding to "
    "AB): ddHbabc = %.3f kcal/Mol,\t T*ddSbabc = %.3f kcal/Mol,\t ddSbabc = %.3f cal/Mol*K\n",
    Second::Cooperativity};
const BlockKind kCBAB = {
    "\ncomplex CBAB (A with CB on site 2 and B on site 1):\n\tKcbab = %.3e M^-3,\t deltaGcbab = "
    "%.3f kcal/Mol\n",
    "\tcooperativity factor for B1<-->C for B on site 1 of A influencing binding of C to B on site "
    "2 of A \n\t(in addition to cooperativity of C binding to BA) = %.3e \t deltaGcoopCBAB = %.3f "
    "kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity B2<-->C for B on site 2 of A "
    "influencing binding of C to B on site 1 of A\n\t(in addition to cooperativiy of C binding to "
    "AB): ddHcbab = %.3f kcal/Mol,\t T*ddScbab = %.3f kcal/Mol,\t ddScbab = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// One A, two B and two C make five molecules, hence the unit M^-4.
const BlockKind kCBABC = {
    "\ncomplex CBABC (CB on both sites of A):\n\tKcbabc = %.3e M^-4,\t deltaGcbabc = %.3f "
    "kcal/Mol\n",
    "\tcooperativity contributions for C<-->C via BAB = %.3e \t deltaGcoopCBABC = %.3f kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity C<-->C \n\tddHcbabc = %.3f kcal/Mol,\t "
    "T*ddScbabc = %.3f kcal/Mol,\t ddScbabc = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// C is the bridge here and carries two B. The printed constant is microscopic and includes the
// factors for the second site and for the B-B interaction.
const BlockKind kBCB = {
    "\ncomplex BCB:\n\tKbcb (microscopic) = %.3e M^-2,\t deltaGbcb = %.3f kcal/Mol\n",
    "\tmicroscopic cooperativity factor for B<->B on C = %.3e \t deltaGcoopBCB = %.3f kcal/Mol\n",
    "microscopic enthalpic and entropic contributions to cooperativity B<->B via C: ddHbcb = %.3f "
    "kcal/Mol,\t T*ddSbcb = %.3f kcal/Mol,\t ddSbcb = %.3f cal/Mol*K\n",
    Second::Cooperativity};
const BlockKind kCAC = {
    "\ncomplex CAC:\n\tKcac (microscopic) = %.3e M^-2,\t deltaGcac = %.3f kcal/Mol\n",
    "\tmicroscopic cooperativity factor for C<->C on A = %.3e \t deltaGcoopCAC = %.3f kcal/Mol\n",
    "microscopic enthalpic and entropic contributions to cooperativity C<->C via A: ddHcac = %.3f "
    "kcal/Mol,\t T*ddScac = %.3f kcal/Mol,\t ddScac = %.3f cal/Mol*K\n",
    Second::Cooperativity};
// BAC and CAB are the two ways of placing one B and one C on the two sites of A. The models keep
// them apart because the sites may differ.
const BlockKind kBAC = {
    "\ncomplex BAC (A with site 1 occupied by C, site 2 by B):\n\tKbac = %.3e M^-2,\t deltaGbac = "
    "%.3f kcal/Mol\n",
    "\tcooperativity factor for B<->C via A (with C on site 1) = %.3e \t deltaGcoopBAC = %.3f "
    "kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity B<->C via A (with C on site 1): ddHbac "
    "= %.3f kcal/Mol,\t T*ddSbac = %.3f kcal/Mol,\t ddSbac = %.3f cal/Mol*K\n",
    Second::Cooperativity};
const BlockKind kCAB = {
    "\ncomplex CAB (A with site 1 occupied by B, site 2 by C):\n\tKcab = %.3e M^-2,\t deltaGcab = "
    "%.3f kcal/Mol\n",
    "\tcooperativity factor for C<->B via A (with C on site 2) = %.3e \t deltaGcoopCAB = %.3f "
    "kcal/Mol\n",
    "enthalpic and entropic contributions to cooperativity C<->B via A (with C on site 2): ddHcab "
    "= %.3f kcal/Mol,\t T*ddScab = %.3f kcal/Mol,\t ddScab = %.3f cal/Mol*K\n",
    Second::Cooperativity};

// ---- Blocks shared by several models ----

Block Pair(const BlockKind& kind, LogSum x, double (*h)(const G&)) { return {&kind, x, {}, h}; }
// Meant for kinds whose Second is Cooperativity or StepDissociation, where WriteBlocks pairs h
// with f; Pair is for the others. The block keeps the address of kind, so a temporary must not be
// passed: the kinds are constants at namespace scope.
Block Coop(const BlockKind& kind, LogSum x, LogSum f, double (*h)(const G&)) {
  return {&kind, x, f, h};
}

// The AB exponent used by the multi-site sections. Whether it is macroscopic or microscopic is a
// matter of the model and is expressed by the chosen block kind.
const LogSum kK = Log({T(&G::logHetKa)});
// logHetKab2Kab is the exponent of the ratio of the second site's constant to the first's: 6 and
// -1 give 5 for the second site.
const LogSum kBAx = Log({T(&G::logHetKab2Kab), T(&G::logHetKa)});
// The product of both site constants and the cooperativity factor; logHetKa counts twice because
// the second site is expressed relative to the first. Exponents 6, -1 and 0.5 give 12 - 1 + 0.5 =
// 11.5.
const LogSum kBABx = Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12)});

// Block::h is a plain function pointer returning double, so these are ordinary functions and the
// inline lambdas below capture nothing and state "-> double" to match it exactly.
double HAB(const G& g) { return g.HetEnthalpyAB; }
// HetEnthalpyAB2AB is a multiplier on the AB enthalpy, not an enthalpy: 1.2 and -10 kcal/mol give
// -12 kcal/mol. With a zero AB enthalpy the second site is zero too.
double HBA(const G& g) { return g.HetEnthalpyAB2AB * g.HetEnthalpyAB; }
double HABB(const G& g) { return g.HetEnthalpyABB; }
double HAA(const G& g) { return g.HetEnthalpyAA; }
double HBB(const G& g) { return g.HetEnthalpyBB; }
double HBC(const G& g) { return g.HetEnthalpyBC; }
double Hdd(const G& g) { return g.HetEnthalpyddABC; }
// HetEnthalpyddABC serves as a multiplier here, for the second site of C or A in the two-site
// competition sections. In Hdd the same field is an enthalpy by itself.
double HBCdd(const G& g) { return g.HetEnthalpyBC * g.HetEnthalpyddABC; }
// The ratio scales the enthalpy of the ABC cooperativity to that of CBA. RC returns the same field
// unscaled, as the enthalpy of the BCB or CAC cooperativity.
double RCdd(const G& g) { return g.HetEnthalphyAB2Cratio * g.HetEnthalpyddABC; }
double RC(const G& g) { return g.HetEnthalphyAB2Cratio; }
// The diff fields are enthalpies of the cooperative step, so they are paired with the exponent f
// and not with that of the whole complex.
double DiffABB(const G& g) { return g.diffHetEnthalpyABB; }
double DiffAAB(const G& g) { return g.diffHetEnthalpyAAB; }
double DiffAABB(const G& g) { return g.diffHetEnthalpyAABB; }

// The three sites of B on A, microscopic.
std::vector<Block> MicroscopicBAB() {
  // The common start of the independent two-site section and of both competition sections; a
  // change here alters three reports.
  return {Pair(kABmicro, kK, HAB), Pair(kBAmicro, kBAx, HBA),
          Coop(kBABmicro, kBABx, Log({T(&G::logCoopAB12)}), HABB)};
}

// AA, BB and the macroscopic AB of the models with homodimers.
std::vector<Block> Homodimers(bool withBB) {
  // Blocks are written in the order of the vector, so the homodimers come before AB and the larger
  // complexes that callers append.
  std::vector<Block> b = {Pair(kAA, Log({T(&G::logHetKaAMoDi)}), HAA)};
  // The model in which just A dimerises passes false, which keeps a BB constant it does not use
  // out of its report.
  if (withBB) b.push_back(Pair(kBB, Log({T(&G::logHetKaBMoDi)}), HBB));
  b.push_back(Pair(kABmacro, kK, HAB));
  return b;
}

// AA formation, AB binding and the enhancement by the second A multiply to the constant of AAB.
// Exponents 5, 6 and 0.3 give 11.3.
const Block kAABblock = Coop(kAAB, Log({T(&G::logHetKaA2), T(&G::logHetKa), T(&G::logHetKaAMoDi)}),
                             Log({T(&G::logHetKaA2)}), DiffAAB);
// AA formation times two binding steps: logHetKaA2 counts for both, and the second is also scaled
// by logKa2Ka1ratio. Exponents 5, 6, 0.3 and -0.6 give 0.6 - 0.6 + 12 + 5 = 17. There is no BB
// term, as the B are bound to the AA dimer in this form.
const LogSum kAABBx = Log({T(&G::logHetKaA2, 2), T(&G::logKa2Ka1ratio), T(&G::logHetKa, 2),
                           T(&G::logHetKaAMoDi)});

// Takes the first list by value, so the caller's original is unchanged, and keeps its blocks ahead
// of the added ones.
std::vector<Block> Append(std::vector<Block> a, std::initializer_list<Block> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// C binds to A beside the two sites for B, so logHetKAC appears once in each complex with C. CBA
// contains both C factors because logHetAB2Ccoop is counted relative to logHetAB1Ccoop.
std::vector<Block> ABBCTriple() {
  return {Pair(kABmicro, kK, HAB),
          Pair(kBA, kBAx, HBA),
          Coop(kBAB, kBABx, Log({T(&G::logCoopAB12)}), HABB),
          Pair(kAC, Log({T(&G::logHetKAC)}), [](const G& g) -> double { return g.HetEnthalpyAC; }),
          Coop(kABConA, Log({T(&G::logHetKa), T(&G::logHetKAC), T(&G::logHetAB1Ccoop)}),
               Log({T(&G::logHetAB1Ccoop)}), Hdd),
          Coop(kCBAonA,
               Log({T(&G::logHetKab2Kab), T(&G::logHetKa), T(&G::logHetKAC),
                    T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}),
               Log({T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}), RCdd),
          Coop(kBABConA,
               Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12),
                    T(&G::logHetKAC), T(&G::HetBABCCoop)}),
               Log({T(&G::HetBABCCoop)}),
               [](const G& g) -> double { return g.HetEnthalpyBABC; })};
}

// C binds to B, so a complex may hold one C per B. The exponents are built from logHetKBC, and the
// factors for larger complexes come on top of that for ABC.
std::vector<Block> ABBCCTriple() {
  // Six terms fill slots 0 to 5. The use of slot 6 below relies on this number.
  const LogSum babc = Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12),
                           T(&G::logHetKBC), T(&G::HetBABCCoop), T(&G::logHetAB1Ccoop)});
  // CBAB has the same composition as BABC with C on the other B, so its exponent starts as a copy
  // and gains one factor.
  LogSum cbab = babc;
  // Slot 6 is the first free one after the six terms of babc. If a term is added to babc, this
  // index has to move with it, or the new term is overwritten.
  cbab[6] = T(&G::HetCBABCoop);
  return {Pair(kABmicro, kK, HAB),
          Pair(kBA, kBAx, HBA),
          Coop(kBAB, kBABx, Log({T(&G::logCoopAB12)}), HABB),
          Pair(kBC, Log({T(&G::logHetKBC)}), HBC),
          Coop(kABConB, Log({T(&G::logHetKa), T(&G::logHetKBC), T(&G::logHetAB1Ccoop)}),
               Log({T(&G::logHetAB1Ccoop)}), Hdd),
          Coop(kCBAonB,
               Log({T(&G::logHetKab2Kab), T(&G::logHetKa), T(&G::logHetKBC),
                    T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}),
               Log({T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}), RCdd),
          Coop(kBABConB, babc, Log({T(&G::HetBABCCoop)}),
               [](const G& g) -> double { return (g.HetEnthalpyBABC - 1) * g.HetEnthalpyddABC; }),
          Coop(kCBAB, cbab, Log({T(&G::HetBABCCoop)}),
               [](const G& g) -> double {
                 // The two ratios are chained onto HetEnthalpyddABC, and the 1 removes the part
                 // already counted for ABC. With ratios 1.2 and 1.5 and -4 kcal/mol the result is
                 // (1.8 - 1) * -4 = -3.2 kcal/mol.
                 return (g.HetEnthalpyCBABratio * g.HetEnthalpyBABC - 1) * g.HetEnthalpyddABC;
               }),
          Coop(kCBABC,
               Log({T(&G::logHetKa, 2), T(&G::logHetKab2Kab), T(&G::logCoopAB12),
                    T(&G::logHetKBC, 2), T(&G::HetBABCCoop, 2), T(&G::logHetAB1Ccoop, 2),
                    T(&G::HetCBABCCoop)}),
               Log({T(&G::HetCBABCCoop)}),
               [](const G& g) -> double { return g.HetEnthalpydCBABC; })};
}

// Here C is a second two-site partner for B. The field names come from other models:
// logHetAB1Ccoop is the exponent ratio of C's second site to its first, and logHetAB2Ccoop the B-B
// cooperativity on C.
std::vector<Block> TwoSiteCompetition() {
  // BCB follows the pattern of BAB: exponents 5 for logHetKBC, -1 for the site ratio and 0.5 for
  // the cooperativity give 10 - 1 + 0.5 = 9.5.
  return Append(MicroscopicBAB(),
                {Pair(kCB, Log({T(&G::logHetKBC)}), HBC),
                 Pair(kBCsecond, Log({T(&G::logHetKBC), T(&G::logHetAB1Ccoop)}), HBCdd),
                 Coop(kBCB,
                      Log({T(&G::logHetKBC, 2), T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}),
                      Log({T(&G::logHetAB2Ccoop)}), RC)});
}

// C occupies the same two sites of A as B does, so logHetKBC holds the A-C exponent in this model,
// and the mixed complexes BAC and CAB are added to those with one kind of ligand.
std::vector<Block> TwoSiteCompetition2() {
  // For CAB the cooperativity is the BAC factor times a further one, so its f has two terms and
  // its enthalpy is the matching ratio times HetEnthalpyBABC.
  return Append(
      MicroscopicBAB(),
      {Pair(kACfirst, Log({T(&G::logHetKBC)}), HBC),
       Pair(kCA, Log({T(&G::logHetKBC), T(&G::logHetAB1Ccoop)}), HBCdd),
       Coop(kCAC, Log({T(&G::logHetKBC, 2), T(&G::logHetAB1Ccoop), T(&G::logHetAB2Ccoop)}),
            Log({T(&G::logHetAB2Ccoop)}), RC),
       Coop(kBAC,
            Log({T(&G::logHetKa), T(&G::logHetKab2Kab), T(&G::logHetKBC), T(&G::HetBABCCoop)}),
            Log({T(&G::HetBABCCoop)}), [](const G& g) -> double { return g.HetEnthalpyBABC; }),
       Coop(kCAB,
            Log({T(&G::logHetKa), T(&G::logHetKBC), T(&G::logHetAB1Ccoop), T(&G::HetCBABCoop),
                 T(&G::HetBABCCoop)}),
            Log({T(&G::HetCBABCoop), T(&G::HetBABCCoop)}),
            [](const G& g) -> double { return g.HetEnthalpyCBABratio * g.HetEnthalpyBABC; })});
}

std::vector<Block> AABBCC2Site() {
  // Built outside the list because Coop fills in the open form alone; the ring fields are set on
  // the block before it is copied into the result.
  Block aabb = Coop(kAABB, kAABBx, Log({T(&G::logKa2Ka1ratio)}), DiffAABB);
  // WriteBlocks chooses between the forms when the report is written, so the closure flag may
  // change after the tables were built. f and h stay the same in both.
  aabb.ringKind = &kAABBring;
  // Ring closure counts the BB contact and drops the logHetKaA2 factors. Exponents 6, -0.6, 5 for
  // AA and 4 for BB give 12 - 0.6 + 5 + 4 = 20.4.
  aabb.ringX = Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratio), T(&G::logHetKaAMoDi),
                    T(&G::logHetKaBMoDi)});
  return Append(Homodimers(true),
                {kAABblock,
                 Coop(kABB, Log({T(&G::logHetKaB2), T(&G::logHetKa), T(&G::logHetKaBMoDi)}),
                      Log({T(&G::logHetKaB2)}), DiffABB),
                 aabb});
}

// For sections without table content: ThermoReportText writes their text itself from the kind.
Section Special(bool G::*flag, SectionKind kind) { return {flag, kind, false, {}, {}}; }
// atReference makes ThermoReportText switch T and RT to the reference temperature and fill the
// structural estimates before the lines are written. Without it the lines use the temperature of
// the experiment or its default.
Section Lines(bool G::*flag, std::vector<Line> lines, bool atReference = false) {
  return {flag, SectionKind::Lines, atReference, std::move(lines), {}};
}
// intro comes last because it is usually empty, although its lines are written ahead of the
// blocks.
Section Blocks(bool G::*flag, std::vector<Block> blocks, std::vector<Line> intro = {}) {
  return {flag, SectionKind::Blocks, false, std::move(intro), std::move(blocks)};
}

}  // namespace

// A positive exponent gives a negative free energy. RT must be set in the context beforehand; its
// initial value of 0 would make the result zero for finite x.
double Context::DG(double x) const { return -static_cast<double>(RT) * std::log(10.0) * x; }

// ThermoReportText writes the first section whose flag is set and then stops, so the order decides
// when several flags are set. The list is built once, on the first call, and returned by reference
// for the rest of the run. It copies the constants above, so it should not be called from the
// initialisation of globals in other source files.
const std::vector<Section>& Sections() {
  static const std::vector<Section> sections = {
      Lines(&G::bMonoTetraOctamer, kMonoTetraOctamer),
      Lines(&G::bMonoDimerTetramer, kMonoDimerTetramer),
      Lines(&G::bMonoMmerNmer, kMonoMmerNmer),
      Special(&G::b2StepIsodesmic, SectionKind::Isodesmic),
      Lines(&G::bHomoNAssoc, kHomoNAssoc),
      Lines(&G::bConfChangeKin, kConfChangeKin),
      Lines(&G::bMonoDimer, kMonoDimer),
      Lines(&G::bMonoTrimer, kMonoTrimer),
      Lines(&G::bHetABC, kHetABC),
      Lines(&G::bHetABCGlobalITCTemp, Temperature(), true),
      Lines(&G::bHetABCGlobalITCBuffer, kBuffer, true),
      Lines(&G::bHetABCGlobalITCSalt, kSalt, true),
      Lines(&G::bHetABCGlobalITCTempPHBuffer, Protonation(), true),
      Lines(&G::bHetABCTriple, {kTripleAB, kTripleABHalf, kTripleAC, kTripleACHalf, kTripleCoop,
                                kTripleHeading, kTripleHab, kTripleHac, kTripleHcoop}),
      Lines(&G::bHetABC_comp,
            {kTripleAB, kTripleABHalf, kTripleAC, kTripleACHalf, kTripleHeading, kTripleHab,
             kTripleHac}),
      Blocks(&G::bHetABBCTriple, ABBCTriple()),
      Blocks(&G::bHetABBCCTriple, ABBCCTriple()),
      Blocks(&G::bHetABC2Site_comp, TwoSiteCompetition()),
      Special(&G::bHetABC2Site_compMACRO, SectionKind::NotImplemented),
      Blocks(&G::bHetABC2Site_comp2, TwoSiteCompetition2()),
      Blocks(&G::bHetABC2Site,
             {Pair(kABmacro, kK, HAB),
              Coop(kBABtwo, Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratio)}),
                   Log({T(&G::logKa2Ka1ratio)}), DiffABB)}),
      Blocks(&G::bHetABC2Site_indep, MicroscopicBAB()),
      Blocks(&G::bHetABTrimer,
             {Pair(kABthree, kK, HAB),
              Coop(kABBthree, Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratiotrimer)}),
                   Log({T(&G::logKa2Ka1ratiotrimer)}), DiffABB),
              Coop(kABBB,
                   Log({T(&G::logHetKa, 3), T(&G::logKa2Ka1ratiotrimer), T(&G::logKa3Ka1ratio)}),
                   Log({T(&G::logKa3Ka1ratio)}),
                   [](const G& g) -> double { return g.diffHetEnthalpyABBB; })},
             {{"\nThis model assumes 3 symmetric sites for B on A.\n",
               [](const Context&) { return Args{}; }}}),
      Blocks(&G::bHetAABC2Site,
             Append(Homodimers(false),
                    {kAABblock, Coop(kAABB, kAABBx, Log({T(&G::logKa2Ka1ratio)}), DiffAABB)})),
      Blocks(&G::bHetAABBCC2Site, AABBCC2Site()),
      Blocks(&G::bHetAABBCCHomoHetero,
             Append(Homodimers(true),
                    {Coop(kABAB, Log({T(&G::logHetKa, 2), T(&G::logKa2Ka1ratio)}),
                          Log({T(&G::logKa2Ka1ratio)}), DiffAABB)})),
  };
  return sections;
}

}  // namespace thermo
