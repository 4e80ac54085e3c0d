// The templates of the global parameter dialog against lists typed from the model dialogs'
// tables: every one of the 115 bound controls with its kind and radio pairs, the title, the
// controls each template shows with the captions of its boxes, and the greyed ones.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/global_transfer.h"
#include "support/testing.h"

namespace {

using platform::DialogControl;
using platform::DialogTemplate;

// One expected template. The test turns shown into a std::set before comparing, so order and
// repeats carry no meaning, but the match is exact both ways: a missing entry fails, and so does a
// visible bound control that is not listed here.
struct TemplateGolden {
  int id;
  std::string title;
  // Shown controls: "field" for an edit, "field=caption" for a box; "~" first when greyed.
  std::vector<std::string> shown;
};

// Appends the parts in the order given. The initializer_list lets a call mix named lists with
// lists written in braces, which is how the goldens below are put together from shared rows plus a
// few entries of their own.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Builds the four species rows under the caption d for the d boxes. For row 2 with d = "M", comp
// and conc set, it yields comp2Ch=Species 2, c2Edit, c2Ch=c, d2Edit, d2Ch=M, s2Edit and s2Ch=s.
std::vector<std::string> SpeciesRows(const std::string& d, bool comp, bool conc, bool plainConc,
                                     const std::string& c1) {
  std::vector<std::string> out;
  for (int r = 1; r <= 4; ++r) {
    const std::string n = std::to_string(r);
    if (comp) out.push_back("comp" + n + "Ch=Species " + n);
    // Row 1 is left out because these templates show no c1Edit, and the box c1Ch carries a caption
    // of its own, passed as c1. With comp and conc set that makes 5 entries for row 1 and 7 for
    // each of rows 2 to 4.
    if (conc && r >= 2) out.insert(out.end(), {"c" + n + "Edit", "c" + n + "Ch=c"});
    // The variant with edits but no boxes, here for all four rows including the first.
    if (plainConc) out.push_back("c" + n + "Edit");
    out.insert(out.end(), {"d" + n + "Edit", "d" + n + "Ch=" + d, "s" + n + "Edit", "s" + n + "Ch=s"});
  }
  // An empty c1 means the template does not show c1Ch at all, not that it shows it with an empty
  // caption.
  if (!c1.empty()) out.push_back("c1Ch=" + c1);
  return out;
}

// Shared by 317, 318 and 319, which differ in their title only. Boxes are reused between models,
// so a caption need not fit the control's name: meniscusCh reads "use 2nd coarser grid" here and
// means something else in other lists.
const std::vector<std::string> kTwoD = {
    "d1Edit", "s1Edit", "c1Edit", "d3Edit", "s3Edit", "c4Edit", "meniscusCh=use 2nd coarser grid",
    "c3Edit", "blEdit", "boEdit", "d4Edit", "sgridEdit", "mnEdit", "d2Edit", "grEdit", "~mxEdit",
    "filenameEdit", "comp4Ch=2d grid from file", "filenameEdit2",
    "autosgridCh=export normal equations"};

// The rows of the self-associating models. The defaults suit models with a numbered monomer; 934
// passes "M" and "s(A)" instead. The edits beside the local concentration and s boxes are expected
// greyed, while the mass edit is not.
std::vector<std::string> Monomer(const std::string& m = "M(1)", const std::string& s = "s(1)") {
  return {"~c1Edit", "c1Ch=vary local concs", "~s1Edit", "d1Edit", "d1Ch=" + m,
          "s3Edit",  "s1Ch=" + s,             "s2Ch=Mass Conservation"};
}
const std::vector<std::string> kIncompetent = {"c3Edit", "s2Edit", "s3Ch=fraction"};
// Every caption is compared character by character, so the unit texts and abbreviations must stay
// exactly as the templates have them.
const std::vector<std::string> kNonIdeal = {
    "meniscusCh=log10[ks/(mg/ml)] nonid sed", "mnEdit", "bottomCh=fit",
    "eqWithVirialBCh=with 2nd virial coeff. MB [ml/g]", "eqVirialBEdit", "eqFloatVirialBCh=fit",
    "eqWithHydrodynkdCh=with hydrodyn kd"};
// The switch together with the species' own value rows. Most models come as a pair of templates,
// one ending in this list and one ending in a list that holds just the switch.
const std::vector<std::string> kFull = {"XSpecWithCh=non-participating species",
                                        "XSpecEditM", "XSpecMCh=M", "XSpecEditS", "XSpecSCh=s",
                                        "XSpecEditV", "XSpecVCh=vbar", "XSpecCCh=c"};
const std::vector<std::string> kShort = {"XSpecWithCh=add non-part. species"};

// Rows of a model with two association steps. All seven parameters are strings, so a swapped pair
// still compiles and shows up only as a caption mismatch: the order is first and second constant,
// step box, first and second rate, then the two s captions.
std::vector<std::string> TwoStep(const std::string& k1, const std::string& k2,
                                 const std::string& step, const std::string& koff,
                                 const std::string& koff2, const std::string& s2,
                                 const std::string& s3) {
  return {"s4Edit", "s4Ch=" + k1, "c2Edit", "d4Ch=" + k2, "timederivCh=" + step,
          "HetkoffEdit", "HetkoffCh=" + koff, "Hetkoff2Edit", "Hetkoff2Ch=" + koff2,
          "d3Edit", "c2Ch=" + s2, "boEdit", "comp4Ch=" + s3};
}

// Two-component models: the common rows (with the greyed mass labels and "Mab" of A + B).
const std::string kAB = "A + B <--> AB";
// Common() filters this list by its text: it drops entries containing "d3" and swaps the exact
// entry "s4Ch=log(Ka)". Changing either spelling here changes what the multi-site models expect
// too. The blank at the end of the micromolar caption is part of the expected text.
const std::vector<std::string> kABCommon = {
    "c1Edit", "c1Ch=atot", "c2Edit", "c2Ch=btot", "d1Edit", "~d1Ch=Ma", "d2Edit", "~d2Ch=Mb",
    "~d3Ch=Mab", "~d3Edit", "sHetAEdit", "sHetACh=sA", "sHetBEdit", "sHetBCh=sB", "sHetABEdit",
    "sHetABCh=sAB", "s2Ch=Mass Conservation", "s2Edit", "s3Ch=incfA", "c3Edit", "c4Ch=incfB",
    "s4Edit", "s4Ch=log(Ka)", "HetkoffEdit", "HetkoffCh=log(k-)",
    "locBaselineCh=both A,B in micromolar concentrations ",
    "globBaselineCh=A in micromolar conc and B/A molar ratio"};
// Kept apart from the common rows because not every template shows these two edits: 331, 332 and
// 1038 leave them out.
const std::vector<std::string> kABExtinctions = {"s1Edit", "c4Edit"};
const std::vector<std::string> kDHAB = {"HetEnthalpyABEdit", "HetEnthalpyABCh=dHAB"};

// Titration linkage: the incompetent fractions and three rows (the third without a box when its
// caption is a static).
std::vector<std::string> Linkage(const std::string& k, const std::string& h, const std::string& third) {
  // The three value rows reuse s4, HetEnthalpyAB and Hetkoff. The last edit is expected in every
  // case, whatever third holds.
  std::vector<std::string> out = {"s2Edit", "s3Ch=incfA", "c3Edit", "c4Ch=incfB", "s4Edit",
                                  "s4Ch=" + k, "HetEnthalpyABEdit", "HetEnthalpyABCh=" + h,
                                  "HetkoffEdit"};
  // For 571 this adds "HetkoffCh=dCP (cal/MolK)". 572 passes an empty text, so its HetkoffEdit
  // stands alone.
  if (!third.empty()) out.push_back("HetkoffCh=" + third);
  return out;
}

// Several sites and self-association: the common rows with their own captions.
std::vector<std::string> Common(const std::string& k, const std::string& dh, bool extinctions) {
  // Derives its list from the A + B rows, so an entry added there also reaches every model built
  // with this function. An empty dh leaves out the enthalpy row, and extinctions decides about
  // s1Edit and c4Edit.
  std::vector<std::string> out;
  for (const std::string& r : kABCommon) {
    // The search finds both the greyed box "~d3Ch=Mab" and the greyed edit "~d3Edit"; no other
    // entry of the list contains "d3".
    if (r.find("d3") != std::string::npos) continue;  // "Mab" is A + B's only
    // Only the constant's caption changes. With k = "log(KAB)" the entry becomes "s4Ch=log(KAB)",
    // and the rest passes through as it is.
    out.push_back(r == "s4Ch=log(Ka)" ? "s4Ch=" + k : r);
  }
  if (extinctions) out.insert(out.end(), kABExtinctions.begin(), kABExtinctions.end());
  if (!dh.empty()) out.insert(out.end(), {"HetEnthalpyABEdit", "HetEnthalpyABCh=" + dh});
  return out;
}
const std::vector<std::string> kAdd = {"XSpecWithCh=add non-participating species"};
// The fraction rows for the titration layouts, which do not start from Common() and so have to
// name them again.
const std::vector<std::string> kIncAB = {"s2Edit", "s3Ch=incfA", "c3Edit", "c4Ch=incfB"};
// Neighbouring entries form a row of edit and box. The names agree for the sABB and rate rows but
// not for the ratio of the constants, where mnEdit belongs with meniscusCh.
const std::vector<std::string> kSites = {"mnEdit", "meniscusCh=log10(Ka2/Ka1)", "sHetABBEdit",
                                         "sHetABBCh=sABB", "Hetkoff2Edit",
                                         "Hetkoff2Ch=log(k-2/k-1)"};
const std::vector<std::string> kSitesH = {"HetEnthalpyABBEdit", "HetEnthalpyABBCh=dH(AB)B-dHAB"};
// Names and captions part company here: sHetAAEdit stands beside the box sHetAABBCh captioned
// sABBB, and sHetBBEdit beside sHetAABCh, which is captioned with a rate. Go by the neighbouring
// entries, not by matching names.
const std::vector<std::string> kThird = {"sHetAAEdit", "sHetAABBCh=sABBB", "sHetAABEdit",
                                         "autosgridCh=log10(Ka3/Ka1)", "sHetBBEdit",
                                         "sHetAABCh=log(k-3/k-1)"};
const std::vector<std::string> kThirdH = {"sHetAABBEdit", "sHetBBCh=dH(ABB)B-dHABB"};

// The (A+A) rows of the models that fill them: self-association of A, of B, the ring.
std::vector<std::string> SelfRows(bool aa, bool bb, bool ring, bool constantsOnly, bool enthalpies) {
  // constantsOnly and enthalpies are independent switches: the first drops the s rows, the second
  // adds the enthalpy rows. The flags aa, bb and ring then pick the rows inside each group, so a
  // model passes the same three for all its templates.
  std::vector<std::string> out = {"d4Edit", "d4Ch=log(KA12)", "mnEdit",
                                  std::string("meniscusCh=") +
                                      (aa ? "log(K[BAA]B/K[AA]B)" : "log(K[AB][AB])")};
  if (aa) out.insert(out.end(), {"s3Edit", "comp4Ch=log(K[AA]B/KAB)"});
  if (bb) out.insert(out.end(), {"boEdit", "rinoiseCh=log(KB12)"});
  // Only the second model of the table in SitesAndSelfAssociation() sets ring. Its closure row has
  // a greyed edit but a box that can be used, hence the mark on sgridEdit alone.
  if (ring)
    out.insert(out.end(), {"blEdit", "timederivCh=log(KA[BB]/KAB)", "~sgridEdit",
                           "fixeddtCh=ring closure AABB"});
  // The titration layouts show no s rows for the complexes. The enthalpy rows below do not depend
  // on this branch, and those layouts ask for them as well.
  if (!constantsOnly) {
    out.insert(out.end(), {"sHetAAEdit", "sHetAACh=sAA", "sHetAABBEdit", "sHetAABBCh=sAABB"});
    if (aa) out.insert(out.end(), {"sHetAABEdit", "sHetAABCh=sAAB"});
    if (bb) out.insert(out.end(), {"sHetBBEdit", "sHetBBCh=sBB"});
    if (ring) out.insert(out.end(), {"sHetABBEdit", "sHetABBCh=sABB"});
  }
  if (enthalpies) {
    out.insert(out.end(), {"HetEnthalpyAAEdit", "HetEnthalpyAACh=dH(A-A)", "HetEnthalpyAABBEdit",
                           "HetEnthalpyAABBCh=dH(AAB-B)-dH(AA-B)"});
    if (aa) out.insert(out.end(), {"HetEnthalpyAABEdit", "HetEnthalpyAABCh=dH(AA-B)-dH(AB)"});
    if (bb) out.insert(out.end(), {"HetEnthalpyBBEdit", "HetEnthalpyBBCh=dH(B-B)"});
    if (ring)
      out.insert(out.end(), {"HetEnthalpyABBEdit", "HetEnthalpyABBCh=dH(A-[BB])-dH(A-B)"});
  }
  return out;
}

// Gives 23 goldens: 11 written out for the models with two or three sites, and 12 from the table
// of three self-association models with four templates each.
std::vector<TemplateGolden> SitesAndSelfAssociation() {
  const std::string abb = "A + B + B <--> AB + B <--> ABB";
  const std::string abbb = "A+B+B+B<-->AB+B+B<-->ABB+B<-->ABBB symmetric sites";
  const std::vector<std::string> box = {"XSpecWithCh=non-participating species"};
  // 331 is the one entry here with anisotropies. They take over the edits XSpecEditM and
  // XSpecEditS, so that template has no switch for a non-participating species. The other rows
  // differ in whether they include enthalpies and in the list that ends them.
  std::vector<TemplateGolden> out = {
      {331, abb,
       Join({Common("log(Ka1)", "dHAB", false), kSites, kSitesH,
             {"toEdit", "fixeddtCh=Aniso A", "mxEdit", "rinoiseCh=Aniso B", "XSpecEditM",
              "baselineCh=Aniso AB", "XSpecEditS", "XSpecSCh=Aniso ABB"}})},
      {480, abb, Join({Common("log(Ka1)", "", true), kSites, kAdd})},
      {915, abb, Join({Common("log(Ka1)", "dHAB", true), kSites, kSitesH, kAdd})},
      {1039, abb,
       Join({kIncAB, {"s4Edit", "s4Ch=log(Ka1)", "mnEdit", "meniscusCh=log10(Ka2/Ka1)"}, kDHAB,
             kSitesH})},
      {702, abb, Join({Common("log(Ka1)", "", true), kSites, kFull})},
      {913, abb, Join({Common("log(Ka1)", "dHAB", true), kSites, kSitesH, kFull})},
      {172, abbb, Join({Common("log(Ka1)", "", true), kSites, kThird, box})},
      {174, abbb,
       Join({Common("log(Ka1)", "dHAB", true), kSites, kSitesH, kThird, kThirdH, box})},
      {1040, abbb,
       Join({{"s4Edit", "s4Ch=log(Ka1)", "mnEdit", "meniscusCh=log10(Ka2/Ka1)", "sHetAABEdit",
              "autosgridCh=log10(Ka3/Ka1)"},
             kDHAB, kSitesH, kThirdH})},
      {171, abbb, Join({Common("log(Ka1)", "", true), kSites, kThird, kFull})},
      {170, abbb, Join({Common("log(Ka1)", "dHAB", true), kSites, kSitesH, kThird, kThirdH, kFull})},
  };
  // Filled by position: the three flags for SelfRows(), then the ids in the order plain,
  // titrations, layout, species. The four ids are all ints, so a swap compiles and shows only as a
  // failing comparison.
  const struct {
    std::string title;
    bool aa, bb, ring;
    int plain, titrations, layout, species;
    std::vector<std::string> greyedBox;
  } self[] = {
      {"(A+A) + B + B <--> A + AB + B <--> (AA)B + B <-> (AA)BB", true, false, false, 685, 926,
       1041, 703, {"~XSpecWithCh=add non-participating species"}},
      {"(A+A) +(B + B) <--> A + AB + B <--> (AA)B + B <-> A + A(BB) <-> (AA)(BB)", true, true,
       true, 686, 927, 1042, 704, {"~XSpecWithCh=add non-participating species"}},
      {"(A+A) +(B + B) <--> A + AB + B <--> (AB)(AB)", false, true, false, 338, 339, 1043, 337,
       {}},
  };
  // Every model goes through the same four recipes, which differ in the enthalpy rows, the s rows
  // and the ending.
  for (const auto& m : self) {
    const auto rows = [&](bool constantsOnly, bool enthalpies) {
      return SelfRows(m.aa, m.bb, m.ring, constantsOnly, enthalpies);
    };
    out.push_back({m.plain, m.title, Join({Common("log(KAB)", "", true), rows(false, false), kAdd})});
    // The only recipe that uses greyedBox. The first two models expect the switch visible but
    // greyed; the third has an empty list, so 339 must not show the switch at all.
    out.push_back({m.titrations, m.title,
                   Join({Common("log(KAB)", "dH(A-B)", true), rows(false, true), m.greyedBox})});
    // The titration layout starts from the fractions instead of Common(), because it shows no
    // concentration, mass or s rows. That is why its constant and its first enthalpy are spelled
    // out.
    out.push_back({m.layout, m.title,
                   Join({kIncAB, {"s4Edit", "s4Ch=log(KAB)", "HetEnthalpyABEdit",
                                  "HetEnthalpyABCh=dH(A-B)"},
                         rows(true, true)})});
    out.push_back({m.species, m.title, Join({Common("log(KAB)", "", true), rows(false, false), kFull})});
  }
  return out;
}

// Returns 38 goldens. Local lists hold the rows that a model's templates share, so a caption used
// by two templates is typed once.
std::vector<TemplateGolden> TemplateGoldenTemplates() {
  const auto nmer = std::vector<std::string>{"c2Edit", "s4Edit", "s4Ch=log(Ka)", "HetkoffEdit",
                                             "HetkoffCh=log(k-)", "d3Edit", "c2Ch=s (n)"};
  // The n-mer rows without c2Edit, which a fixed stoichiometry does not show, and with the s
  // caption for the dimer.
  const auto dimer = std::vector<std::string>{"s4Edit", "s4Ch=log(Ka)", "HetkoffEdit",
                                              "HetkoffCh=log(k-)", "d3Edit", "c2Ch=s (2)"};
  const auto trimer = std::vector<std::string>{
      "s4Edit", "s4Ch=log(Ka13)", "HetkoffEdit", "HetkoffCh=log(k-)", "d3Edit", "c2Ch=s (3)",
      "Hetkoff2Edit", "Hetkoff2Ch=log(koff)"};
  const auto s124 = TwoStep("log(Ka12)", "log(Ka14)", "2nd step 2-4", "log(k-2)",
                            "log(k-4/k-2)", "s (2)", "s (4)");
  // The general form of the two-step model needs two more edits than 1-2-4 and 1-4-8. They carry
  // no box, so only their field names are listed.
  const auto s1mn = Join({TwoStep("log(Ka1m)", "log(Ka1n)", "2nd step m-n", "log(k-m)",
                                  "log(k-n/k-m)", "s (m)", "s (n)"),
                          {"d2Edit", "c4Edit"}});
  const auto s148 = TwoStep("log(Ka14)", "log(Ka18)", "2nd step 4-8", "log(k-4)",
                            "log(k-8/k-4)", "s (4)", "s (8)");
  // The caption is a parameter because the two isodesmic templates differ in it: 564 has "L = " in
  // front and two blanks at the end, 565 has neither. Both blanks count in the comparison.
  auto iso = [](const std::string& l) {
    return std::vector<std::string>{"d2Edit", "s4Edit", "s4Ch=log(Ka1n)", "d3Edit", "c2Ch=s (n)",
                                    "c4Edit", "boEdit",
                                    "comp4Ch=scale exponent [log(sx/s2)/log x]", "c2Edit",
                                    "d4Ch=" + l};
  };
  const std::string t124 = "A + A +... <--> [A2] + [A2] <--> [A4]";
  const std::string t1mn = "A + A + ... <--> [mA] + ... <--> [nA]";
  const std::string t148 = "A + A +... <--> [A4] + [A4] <--> [A8]";
  const std::string tiso =
      "A <--> [nA] <--> [(n+m)A] <--> [(n+2m)A] <--> [(n+3m)A <--> ... isodesmic]";
  // Where a model has two templates, they stand next to each other with the same title and the
  // same rows, differing in the last list. 565 spells its ending out because its switch has a
  // shorter caption.
  return {
      {400, "Species Analysis", SpeciesRows("D", true, false, false, "")},
      {306, "Species Analysis", SpeciesRows("M", true, false, false, "")},
      {932, "Species Analysis", {"d1Edit", "d1Ch=Dapp", "s1Edit", "s1Ch=s", "s2Edit"}},
      {933, "Species Analysis", {"d1Edit", "d1Ch=Mapp", "s1Edit", "s1Ch=s", "s2Edit"}},
      {316, "Discrete Species with Mass Balance",
       SpeciesRows("M", true, true, false, "fit total concs")},
      {308, "Discrete Distribution", SpeciesRows("D", true, true, false, "fit total concs")},
      {307, "Discrete Distribution",
       Join({SpeciesRows("M", true, false, true, ""), {"~autosgridCh=auto s hat"}})},
      {320, "Continuous Sedimentation Coefficient Distribution c(s)",
       {"c1Edit", "d1Edit", "s1Edit", "c3Edit", "c3Ch=frictional ratio", "d2Edit"}},
      {317, "2d distribution M-ff0", kTwoD},
      {318, "2d distribution s-ff0", kTwoD},
      {319, "2d distribution s-R", kTwoD},
      {315, "Non-Ideal Sedimentation",
       {"c1Ch=cload", "s1Edit", "s1Ch=s", "c2Edit", "c2Ch=log10 (ks)", "d1Edit", "d1Ch=D",
        "c3Edit", "c3Ch=log10 (kd)", "d2Ch=repulsive", "toEdit", "grEdit", "mxEdit",
        "claverieCh=Claverie Simulations", "sgridCh=move hat", "adapgridCh=auto method"}},
      {705, "A + A +... <--> [nA]", Join({Monomer(), nmer, kIncompetent, kNonIdeal, kFull})},
      {398, "A + A +... <--> [nA]", Join({Monomer(), nmer, kIncompetent, kNonIdeal, kShort})},
      {907, "A (single species of associating system)", Join({Monomer(), kShort})},
      {934, "A <--> A*",
       Join({Monomer("M", "s(A)"),
             {"s4Edit", "s4Ch=log(Keq[A/A*])", "HetkoffEdit", "HetkoffCh=log(kchange)", "d3Edit",
              "c2Ch=s(A*)", "s2Edit", "s3Ch=fraction"}})},
      {706, "A + A <--> [A2]", Join({Monomer(), dimer, kIncompetent, kNonIdeal, kFull})},
      {321, "A + A <--> [A2]", Join({Monomer(), dimer, kIncompetent, kNonIdeal, kShort})},
      {707, "A + A + A <--> [A3]", Join({Monomer(), trimer, kIncompetent, kNonIdeal, kFull})},
      {322, "A + A + A <--> [A3]", Join({Monomer(), trimer, kIncompetent, kNonIdeal, kShort})},
      {708, t124, Join({Monomer(), s124, kIncompetent, kNonIdeal, kFull})},
      {323, t124, Join({Monomer(), s124, kIncompetent, kNonIdeal, kShort})},
      {710, t1mn, Join({Monomer(), s1mn, kIncompetent, kNonIdeal, kFull})},
      {325, t1mn, Join({Monomer(), s1mn, kIncompetent, kNonIdeal, kShort})},
      {709, t148, Join({Monomer(), s148, kIncompetent, kNonIdeal, kFull})},
      {324, t148, Join({Monomer(), s148, kIncompetent, kNonIdeal, kShort})},
      {564, tiso, Join({Monomer(), iso("L = log10(Kdi/Kd1n)  "), kIncompetent, kNonIdeal, kFull})},
      {565, tiso,
       Join({Monomer(), iso("log10(Kdi/Kd1n)"), kIncompetent, kNonIdeal,
             {"XSpecWithCh=non-partic. species"}})},
      {701, kAB, Join({kABCommon, kABExtinctions, kFull})},
      {912, kAB, Join({kABCommon, kABExtinctions, kDHAB, kFull})},
      {314, kAB, Join({kABCommon, kABExtinctions, {"XSpecWithCh=add non-participating species"}})},
      {914, kAB,
       Join({kABCommon, kABExtinctions, kDHAB, {"XSpecWithCh=add non-participating species"}})},
      {332, kAB,
       Join({kABCommon, kDHAB,
             {"toEdit", "fixeddtCh=Aniso A", "mxEdit", "rinoiseCh=Aniso B", "XSpecEditM",
              "baselineCh=Ansio AB"}})},
      {1038, kAB,
       Join({{"s2Edit", "s3Ch=incfA", "c3Edit", "c4Ch=incfB", "s4Edit", "s4Ch=log(Ka)"}, kDHAB})},
      {571, "A + B <-> AB Hetero-Association Global Temperature Variation Analysis",
       Linkage("log10(Ka@25)", "dHAB@25 (kcal/Mol)", "dCP (cal/MolK)")},
      {576, "A + B <-> AB Hetero-Association Global Buffer Protonation Analysis",
       Linkage("log10(Ka_app)", "dHAB_app (kcal/Mol)", "nH+")},
      {572, "A + B <-> AB Hetero-Association Global Linked Co-Solvent Analysis",
       Linkage("log10(Ka@ref)", "n linked ion", "")},
      {570, "A + B <-> AB Hetero-Association Global Proton Linkage Analysis",
       Join({Linkage("log10(Ka@25)", "dHAB@25 (kcal/Mol)", "dCP (cal/MolK)"),
             {"sHetBBEdit", "sHetBBCh=pKa,free", "sHetAABBEdit", "sHetAABBCh=dHprot,free",
              "sHetAAEdit", "sHetAACh=dCp prot,free", "sHetAABEdit",
              "sHetAABCh=pKa,complex - pKa,free", "sHetABBEdit",
              "sHetABBCh=dHprot,complex - dHprot,free", "HetEnthalpyABBEdit",
              "HetEnthalpyABBCh=dCp prot,complex - dCp prot,free"}})},
  };
}

// The A + B + C templates: rows as "box=caption" and edit; greyed and hidden names per template.
std::vector<TemplateGolden> TernaryTemplates() {
  // First the box with its caption, then its edit; an empty second text means the box has none.
  // make() cuts the name from the first text at "=", so the name must stand before it.
  const std::vector<std::pair<std::string, std::string>> shared = {
      {"c1Ch=optimize atot", ""},     {"d1Ch=Ma", "d1Edit"},           {"sHetACh=sA", "sHetAEdit"},
      {"s3Ch=incfA", "s2Edit"},       {"c2Ch=optimize btot", ""},      {"d2Ch=Mb", "d2Edit"},
      {"sHetBCh=sB", "sHetBEdit"},    {"c4Ch=incfB", "c3Edit"},        {"comp1Ch=optimize ctot", ""},
      {"d3Ch=Mc", "c4Edit"},          {"sHetABBCh=sC", "c1Edit"},      {"bottomCh=incfC", "c2Edit"},
      {"d4Ch=log(KAB)", "d4Edit"},    {"sHetAACh=sAB", "sHetAAEdit"},
      {"sHetBBCh=dHAB", "eqVirialBEdit"}, {"comp2Ch=log(koffAB)", "s1Edit"},
      {"s4Ch=log(KAC)", "s4Edit"},    {"sHetABCh=sAC", "sHetABEdit"},
      {"eqFloatVirialBCh=dHAC", "sHetBBEdit"}, {"rinoiseCh=log(koffAC)", "d3Edit"},
      {"s2Ch=Mass Conservation", ""}, {"locBaselineCh=both A,B in micromolar concentrations ", ""},
      {"XSpecWithCh=non-participating species", ""}};
  // An entry ending in "=" expects a box that is visible but has no caption, as c3Ch is here.
  // Leaving the entry out would instead expect the box to be hidden.
  const std::vector<std::pair<std::string, std::string>> ternary = {
      {"comp4Ch=log(K[AB]C/KAC)", "s3Edit"}, {"sHetAABCh=sABC", "sHetAABEdit"},
      {"meniscusCh=ddHABC", "mnEdit"}, {"sHetAABBCh=log(koff[AB]C/koffAC)", "sHetAABBEdit"},
      {"c3Ch=", "blEdit"}};
  // Uses the same five boxes and edits as the ternary rows, with other captions. A template may
  // therefore take one of the two lists or neither; taking both would expect each of these boxes
  // with two captions at once.
  const std::vector<std::pair<std::string, std::string>> aniso = {
      {"comp4Ch=Aniso A", "s3Edit"}, {"sHetAABCh=Aniso B", "sHetAABEdit"},
      {"meniscusCh=Aniso C", "mnEdit"}, {"sHetAABBCh=Aniso AB", "sHetAABBEdit"},
      {"c3Ch=Aniso AC", "blEdit"}};
  // Greyed in all eight templates. Only the boxes are listed, so the mass edits remain usable in
  // the normal layouts.
  const std::set<std::string> masses = {"d1Ch", "d2Ch", "d3Ch"};
  // Added to the greyed names in both titration layouts. It holds bare control names, without
  // captions, because the lookup in add() goes by name.
  const std::set<std::string> titration = {
      "c1Ch", "c2Ch", "comp1Ch", "d1Edit", "d2Edit", "c4Edit", "sHetACh", "sHetAEdit", "sHetBCh",
      "sHetBEdit", "sHetABBCh", "c1Edit", "sHetAACh", "s2Ch", "locBaselineCh", "globBaselineCh",
      "XSpecWithCh"};
  // Builds one template's list from flags. titr is 0 for a normal layout, 1 for the triple's
  // titration layout and 2 for the competitive one. mol is separate from species because 373 has
  // the "mol. ratio" caption without showing the species values.
  auto make = [&](bool triple, bool anisotropies, bool species, bool mol, int titr) {
    auto rows = shared;
    if (triple) rows.insert(rows.end(), ternary.begin(), ternary.end());
    if (anisotropies) rows.insert(rows.end(), aniso.begin(), aniso.end());
    rows.push_back({std::string("globBaselineCh=A in micromolar conc and B/A ") +
                        (mol ? "mol. ratio" : "molar ratio"), ""});
    std::set<std::string> grey = masses, hidden;
    if (titr) grey.insert(titration.begin(), titration.end());
    if (titr == 1) {  // the triple's titration layout
      grey.insert({"sHetAAEdit", "sHetABCh", "sHetABEdit", "sHetAABCh", "sHetAABEdit"});
      hidden = {"sHetAABBCh", "sHetAABBEdit", "c3Ch", "blEdit"};
    }
    // The boxes and edits are hidden one by one: sHetAAEdit disappears, while its box sHetAACh
    // stays visible and greyed through the titration set.
    if (titr == 2)
      hidden = {"sHetAAEdit", "sHetABCh", "sHetABEdit", "comp2Ch", "s1Edit", "rinoiseCh", "d3Edit"};
    std::vector<std::string> out;
    // Hidden wins over greyed, so a name in both sets is dropped. The lookup uses the name alone,
    // but the text added is the full item with its caption.
    auto add = [&](const std::string& name, const std::string& item) {
      if (!hidden.count(name)) out.push_back((grey.count(name) ? "~" : "") + item);
    };
    // The pair {"d1Ch=Ma", "d1Edit"} gives "~d1Ch=Ma" and "d1Edit" in a normal layout. In a
    // titration layout both are greyed and the edit becomes "~d1Edit".
    for (const auto& [box, edit] : rows) {
      add(box.substr(0, box.find('=')), box);
      if (!edit.empty()) add(edit, edit);
    }
    // Only the value controls depend on this flag. The switch XSpecWithCh is among the shared rows
    // and so is expected in every template, greyed in the titration layouts.
    if (species)
      for (const char* f : {"XSpecEditM", "XSpecMCh=M", "XSpecEditS", "XSpecSCh=s", "XSpecEditV",
                            "XSpecVCh=vbar", "XSpecCCh=c"})
        out.push_back(f);
    return out;
  };
  const std::string tri = "A+B+C <-> AB+C <-> AC+B <-> ABC";
  const std::string comp = "competitive A+B+C <-> AB+C <-> AC+B";
  // The flags stand in the order triple, anisotropies, species, mol, titr. No row sets both triple
  // and anisotropies, which keeps the two caption lists for the same boxes apart.
  return {{930, tri, make(true, false, true, true, 0)},
          {929, tri, make(true, false, false, false, 0)},
          {1044, tri, make(true, false, false, false, 1)},
          {372, comp, make(false, true, true, true, 0)},
          {355, comp, make(false, false, true, true, 0)},
          {373, comp, make(false, true, false, true, 0)},
          {356, comp, make(false, false, false, false, 0)},
          {1045, comp, make(false, false, false, false, 2)}};
}

// The two-B-site and two-site ternary templates. A row is its box (with the caption) and its
// edit; a template shows a row, greys its box (value shown, greyed or hidden) or hides it.
struct SiteRowG {
  // An empty edit marks a box without a value, such as an option switch.
  std::string box, caption, edit;
};
using SiteRowsG = std::vector<SiteRowG>;
// For the row sHetACh, "sA", sHetAEdit: On expects both controls usable; GreyBox expects
// "~sHetACh=sA" and a usable edit; GreyBoxNoValue expects the greyed box and no edit; GreyBoth
// expects both greyed; Off expects neither.
enum class RowShow { On, GreyBox, GreyBoxNoValue, GreyBoth, Off };

void AddRows(std::vector<std::string>& out, const SiteRowsG& rows, RowShow how) {
  if (how == RowShow::Off) return;
  const bool grey = how != RowShow::On;
  for (const SiteRowG& r : rows) {
    out.push_back((grey ? "~" : "") + r.box + "=" + r.caption);
    // A hidden edit is expressed by leaving it out, since the comparison accepts no visible
    // control that is not listed.
    if (r.edit.empty() || how == RowShow::GreyBoxNoValue) continue;
    out.push_back((how == RowShow::GreyBoth ? "~" : "") + r.edit);
  }
}

// One model's rows by group (captions of its column).
struct SiteModelG {
  std::string title;
  // A group that a model does not have stays empty and adds nothing, whatever mode it is shown in.
  // The layout functions can thus name every group without asking which model they serve.
  SiteRowsG totals, masses, seds, incfs, constants, complexSeds, enthalpies, extConst, extSed,
      extEnth, aniso, ownConst, ownSed, ownEnth;
};

// The blank at the end of the second caption is part of the text that is compared.
const SiteRowsG kSiteOptions = {{"s2Ch", "Mass Conservation", ""},
                                {"locBaselineCh", "both A,B in micromolar concentrations ", ""},
                                {"globBaselineCh", "A in micromolar conc and B/A molar ratio", ""},
                                {"XSpecWithCh", "non-participating species", ""}};
const SiteRowsG kSiteSpecies = {{"XSpecMCh", "M", "XSpecEditM"}, {"XSpecSCh", "s", "XSpecEditS"},
                                {"XSpecVCh", "vbar", "XSpecEditV"}, {"XSpecCCh", "c", ""}};

// Captions: the ABBCC triple, competitive, macroscopic and A-site columns, or the BABC triple's
// and the two-site model's.
enum SiteModelKind { kTripleG, kCompG, kMacroG, kASiteG, kBabcG, kTwoSiteG };

// The enumerators serve as indexes into the caption and title arrays below, so their order must
// agree with both. Adding a model means extending both arrays at the same place.
SiteModelG SiteModel(SiteModelKind m) {
  auto pick = [m](const char* triple, const char* comp, const char* macro, const char* asite,
                  const char* babc) {
    // Six entries for six kinds: the two-site model has no column of its own and reads the BABC
    // captions. Without the repeated last entry its index 5 would run past the end of the array.
    const char* all[] = {triple, comp, macro, asite, babc, babc};
    return std::string(all[m]);
  };
  SiteModelG g;
  const char* titles[] = {
      "(C + {B) + [A} + (B]+C) <-> ... <-> CBABC",
      "A+B+B+C forming complexes AB, BA, BAB, BC, CB, BCB; competing A and C for B, microscop K",
      "A+B+B+C forming complexes AB, BA, BAB, BC, CB, BCB; competing A and C for B, macroscopic K",
      "A+B+B+C+C forming complexes AB, BA, BAB, AC, CA, CAC, BAC, CAB; competing B and C for 2 "
      "sites on A, microscop K",
      "A+B+B+C <-> AB+B+C <-> BA+B+C <-> BAB+C <-> ABC+B <-> BAC+B <-> BABC",
      "A+B+B <-> AB+B <-> BA + B <-> BAB; with 2 non-symmetric sites, microscop K"};
  g.title = titles[m];
  const bool twoSite = m == kTwoSiteG, macro = m == kMacroG;
  // This model has no component C, which frees c1Edit and c2Edit to hold the totals of A and B. In
  // the other models the same two edits belong to sC and incfC.
  if (twoSite) {
    g.totals = {{"c1Ch", "atot", "c1Edit"}, {"c2Ch", "btot", "c2Edit"}};
    g.masses = {{"d1Ch", "Ma", "d1Edit"}, {"d2Ch", "Mb", "d2Edit"}};
    g.seds = {{"sHetACh", "sA", "sHetAEdit"}, {"sHetBCh", "sB", "sHetBEdit"}};
    g.incfs = {{"s3Ch", "incfA", "s2Edit"}, {"c4Ch", "incfB", "c3Edit"}};
  } else {
    g.totals = {{"c1Ch", "optimize atot", ""}, {"c2Ch", "optimize btot", ""},
                {"comp1Ch", "optimize ctot", ""}};
    g.masses = {{"d1Ch", "Ma", "d1Edit"}, {"d2Ch", "Mb", "d2Edit"}, {"d3Ch", "Mc", "c4Edit"}};
    g.seds = {{"sHetACh", "sA", "sHetAEdit"}, {"sHetBCh", "sB", "sHetBEdit"},
              {"sHetABBCh", "sC", "c1Edit"}};
    g.incfs = {{"s3Ch", "incfA", "s2Edit"}, {"c4Ch", "incfB", "c3Edit"},
               {"bottomCh", "incfC", "c2Edit"}};
  }
  // Rows that every model has. Only the captions vary, and in the second row the macroscopic model
  // shows a ratio of constants where the others show a cooperativity.
  g.constants = {{"d4Ch", pick("log(KAB)", "log(KAB)", "log(KAB1)", "log(KAB)", "log(KAB)"),
                  "d4Edit"},
                 {"baselineCh",
                  pick("log(coopB1-2)", "log(coopB1-2) on A", "log10(KAB2/KAB1)",
                       "log(coopB1-2) on A", "log(coopB1-2)"),
                  "Hetkoff2Edit"}};
  g.complexSeds = {{"sHetAACh", "sAB", "sHetAAEdit"}, {"Hetkoff2Ch", "sBAB", "sHetABBEdit"}};
  g.enthalpies = {{"sHetBBCh", "dHAB", "eqVirialBEdit"}, {"HetkoffAACh", "ddHBAB", "boEdit"}};
  if (!macro) {  // the site ratios of the microscopic description
    g.constants.push_back({"comp2Ch", "log(KBA/KAB)", "s1Edit"});
    g.complexSeds.push_back({"eqWithHydrodynkdCh", "sBA/sAB", "grEdit"});
    g.enthalpies.push_back({"HetkoffCh", "dHBA/dHAB", "HetkoffEdit"});
  }
  // Must return before the rows for C are added. These anisotropies use comp4Ch, sHetAABCh,
  // meniscusCh, sHetAABBCh and c3Ch, which the code below fills with constants, s values and
  // enthalpies of the complexes with C.
  if (twoSite) {
    g.aniso = {{"comp4Ch", "Aniso A", "s3Edit"}, {"sHetAABCh", "Aniso B", "sHetAABEdit"},
               {"meniscusCh", "Aniso AB", "mnEdit"},
               {"sHetAABBCh", "Aniso BA/Aniso AB", "sHetAABBEdit"}, {"c3Ch", "Aniso BAB", "blEdit"}};
    return g;
  }
  g.constants.push_back(
      {"s4Ch", pick("log(KBC)", "log(KCB)", "log(KCB1)", "log(KAC)", "log(KAC)"), "s4Edit"});
  g.constants.push_back({"sHetAABBCh",
                         pick("log(KC[BA]/K[AB]C)", "log(coopB1-2 on C)", "log10(KCB2/KCB1)",
                              "log(coopC1-2 on A)", "log(K[BA]C/K[AB]C)"),
                         "sHetAABBEdit"});
  g.complexSeds.push_back({"sHetABCh", pick("sBC", "sCB", "sCB", "sAC", "sAC"), "sHetABEdit"});
  g.complexSeds.push_back(
      {"c3Ch", pick("sCBA/sABC", "sBCB", "sBCB", "sCAC", "sBAC/sABC"), "blEdit"});
  g.enthalpies.push_back(
      {"eqFloatVirialBCh", pick("dHBC", "dHCB", "dHCB", "dHAC", "dHAC"), "sHetBBEdit"});
  g.enthalpies.push_back({"rinoiseCh",
                          pick("ddHC[BA]/ddH[AB]C", "ddHBCB", "ddHBCB", "ddHCAC",
                               "ddH[BA]C/ddH[AB]C"),
                          "d3Edit"});
  // The empty texts in the macroscopic column only fill the place. This branch is skipped for that
  // model, so they never become an expected caption.
  if (!macro) {
    g.constants.push_back({"comp4Ch",
                           pick("log(K[AB]C/KBC)", "log(KBC/KCB)", "", "log(KCA/KAC)",
                                "log(K[AB]C/KAC)"),
                           "s3Edit"});
    g.complexSeds.push_back(
        {"sHetAABCh", pick("sABC", "sBC/sCB", "", "sCA/sAC", "sABC"), "sHetAABEdit"});
    g.enthalpies.push_back(
        {"meniscusCh", pick("ddH[AB]C", "dHBC/dHCB", "", "dHCA/dHAC", "ddH[AB]C"), "mnEdit"});
  }
  // The extension rows serve the larger complexes. Their names say little: HetEnthalpyABCh holds a
  // constant here, and its edit is HetEnthalpyABBEdit.
  if (m == kTripleG) {
    g.extConst = {{"HetEnthalpyABCh", "log(K[BAB]C/K[AB]C)", "HetEnthalpyABBEdit"},
                  {"HetEnthalpyAACh", "log(KC[BAB]/K[BAB]C)", "HetkoffAAEdit"},
                  {"HetEnthalpyABBCh", "log(KC[BABC]/K[BAB]C)", "toEdit"}};
    g.extSed = {{"eqWithVirialBCh", "sBABC", "HetEnthalpyABEdit"},
                {"HetEnthalpyAABBCh", "sCBAB/sBABC", "HetEnthalpyAAEdit"},
                {"comp3Ch", "sCBABC", "HetEnthalpyBBEdit"}};
    g.extEnth = {{"HetEnthalpyAABCh", "ddH[BAB]C/ddH[AB]C", "HetEnthalpyAABEdit"},
                 {"HetEnthalpyBBCh", "ddHC[BAB]/ddH[BAB]C", "HetEnthalpyAABBEdit"},
                 {"timederivCh", "ddHC[BABC]-ddHC[BAB]", "sgridEdit"}};
  }
  // One further complex, hence one row for each group. The constant is given relative to KAC, so
  // its caption differs from the triple's although box and edit are the same.
  if (m == kBabcG) {
    g.extConst = {{"HetEnthalpyABCh", "log(K[BAB]C/KAC)", "HetEnthalpyABBEdit"}};
    g.extSed = {{"eqWithVirialBCh", "sBABC", "HetEnthalpyABEdit"}};
    g.extEnth = {{"HetEnthalpyAABCh", "ddH[BAB]C", "HetEnthalpyAABEdit"}};
  }
  // These anisotropies sit on the same controls as the extension rows. No model fills both groups,
  // and none may, or one box would be expected with two captions.
  if (m == kCompG || m == kMacroG || m == kASiteG) {
    const bool asite = m == kASiteG;
    g.aniso = {{"HetEnthalpyABCh", "Aniso A", "HetEnthalpyABBEdit"},
               {"eqWithVirialBCh", "Aniso B", "HetEnthalpyABEdit"},
               {"HetEnthalpyAABCh", "Aniso C", "HetEnthalpyAABEdit"},
               {"HetEnthalpyAACh", "Aniso AB", "HetkoffAAEdit"},
               {"HetEnthalpyBBCh", "Aniso BAB", "HetEnthalpyAABBEdit"},
               {"HetEnthalpyABBCh", asite ? "Aniso AC" : "Aniso CB", "toEdit"},
               {"timederivCh", asite ? "Aniso CAC" : "Aniso CBC", "sgridEdit"}};
    // The ratios between the two binding orders exist only in a microscopic description. Captions
    // are matched as spelled, so the spelling of each one is part of the expected value.
    if (!macro) {
      g.aniso.push_back({"HetEnthalpyAABBCh", "Aniso BA/Ansio AB", "HetEnthalpyAAEdit"});
      g.aniso.push_back(
          {"comp3Ch", asite ? "Aniso CA/Aniso AC" : "Aniso BC/Aniso CB", "HetEnthalpyBBEdit"});
    }
    // Two more complexes, BAC and CAB. Their constants, s values and enthalpies have controls of
    // their own, kept in the own groups, while their anisotropies use two free controls of the
    // grid options.
    if (asite) {
      g.aniso.push_back({"fixeddtCh", "Aniso BAC", "mxEdit"});
      g.aniso.push_back({"autosgridCh", "Aniso CAB/ Aniso BAC", "filenameEdit"});
      g.ownConst = {{"KBACCh", "log(coop BAC)", "KBACEdit"},
                    {"KCABCh", "log(coop CAB/coop BAC)", "KCABEdit"}};
      g.ownSed = {{"sBACCh", "sBAC", "sBACEdit"}, {"sCABCh", "sCAB/sBAC", "sCABEdit"}};
      g.ownEnth = {{"dHBACCh", "ddH(BAC)", "dHBACEdit"},
                   {"dHCABCh", "ddH(CAB)/ddH(BAC)", "dHCABEdit"}};
    }
  }
  return g;
}

// Normal layout: every component, constant and sedimentation row and the options, with the
// enthalpy rows, the extension rows (the enthalpy ones with the enthalpies), the anisotropies
// and the non-participating species' values as given.
std::vector<std::string> SiteNormal(const SiteModelG& g, RowShow enthalpies, bool extension,
                                    bool aniso, bool species) {
  // Example: 952 and 951 differ only in species. The first expects the seven extra controls of
  // kSiteSpecies, three boxes with edits and one box alone, while the switch itself comes with the
  // options in both.
  std::vector<std::string> out;
  AddRows(out, g.totals, RowShow::On);
  AddRows(out, g.masses, RowShow::GreyBox);
  for (const SiteRowsG* rows : {&g.seds, &g.incfs, &g.constants, &g.complexSeds, &g.ownConst,
                                &g.ownSed})
    AddRows(out, *rows, RowShow::On);
  // One mode serves all the enthalpy rows, so a template without calorimetry hides or greys them
  // together.
  AddRows(out, g.enthalpies, enthalpies);
  AddRows(out, g.ownEnth, enthalpies);
  if (extension) {
    AddRows(out, g.extConst, RowShow::On);
    AddRows(out, g.extSed, RowShow::On);
    AddRows(out, g.extEnth, enthalpies);
  }
  if (aniso) AddRows(out, g.aniso, RowShow::On);
  AddRows(out, kSiteOptions, RowShow::On);
  if (species) AddRows(out, kSiteSpecies, RowShow::On);
  return out;
}

// Titration layout: incompetent fractions, constants and enthalpies; the rest as given.
std::vector<std::string> SiteTitration(const SiteModelG& g, RowShow totals, RowShow masses,
                                       RowShow seds, RowShow complexSeds) {
  // The modes for complexSeds also govern the s rows of the own and extension groups. Options and
  // species values are not added, so a titration layout must not show them. 1048 greys its
  // component rows, whereas most others hide them.
  std::vector<std::string> out;
  AddRows(out, g.totals, totals);
  AddRows(out, g.masses, masses);
  AddRows(out, g.seds, seds);
  AddRows(out, g.complexSeds, complexSeds);
  AddRows(out, g.ownSed, complexSeds);
  AddRows(out, g.extSed, complexSeds);
  for (const SiteRowsG* rows : {&g.incfs, &g.constants, &g.enthalpies, &g.extConst, &g.extEnth,
                                &g.ownConst, &g.ownEnth})
    AddRows(out, *rows, RowShow::On);
  return out;
}

// Works on a copy and replaces entries equal to from as a whole, including a leading "~". If
// nothing matches, the list comes back unchanged without notice, and the difference appears only
// when the template is compared.
std::vector<std::string> Replace(std::vector<std::string> items, const std::string& from,
                                 const std::string& to) {
  for (std::string& i : items)
    if (i == from) i = to;
  return items;
}

// Returns 37 goldens: 5 for the triple, 21 for the three competitive models, 4 for BABC and 7 for
// the two-site model.
std::vector<TemplateGolden> TwoSiteTemplates() {
  constexpr RowShow on = RowShow::On, off = RowShow::Off, greyNoValue = RowShow::GreyBoxNoValue;
  std::vector<TemplateGolden> out;
  const SiteModelG triple = SiteModel(kTripleG);
  out.push_back({952, triple.title, SiteNormal(triple, off, true, false, true)});
  out.push_back({949, triple.title, SiteNormal(triple, on, true, false, true)});
  out.push_back({951, triple.title, SiteNormal(triple, off, true, false, false)});
  out.push_back({948, triple.title, SiteNormal(triple, on, true, false, false)});
  out.push_back({1048, triple.title,
                 SiteTitration(triple, RowShow::GreyBox, RowShow::GreyBoth, greyNoValue,
                               greyNoValue)});
  // The ids are named after the arguments used in the loop. withAniso, withITC, aniso and mixed
  // all show the enthalpies; noITC and plain hide them. The first three also show the species
  // values, and the next three do not.
  const struct {
    SiteModelKind kind;
    int withAniso, noITC, withITC, aniso, plain, mixed, titration;
  } competition[] = {{kCompG, 376, 368, 367, 377, 369, 371, 1049},
                     {kMacroG, 556, 557, 558, 559, 560, 562, 1050},
                     {kASiteG, 394, 396, 397, 482, 483, 485, 1051}};
  for (const auto& c : competition) {
    const SiteModelG g = SiteModel(c.kind);
    out.push_back({c.withAniso, g.title, SiteNormal(g, on, false, true, true)});
    out.push_back({c.noITC, g.title, SiteNormal(g, off, false, false, true)});
    out.push_back({c.withITC, g.title, SiteNormal(g, on, false, false, true)});
    out.push_back({c.aniso, g.title, SiteNormal(g, on, false, true, false)});
    out.push_back({c.plain, g.title, SiteNormal(g, off, false, false, false)});
    out.push_back({c.mixed, g.title, SiteNormal(g, on, false, false, false)});
    // The competitive model keeps the boxes for its complexes' s values visible but greyed,
    // without edits. The macroscopic and A-site layouts hide these rows completely.
    out.push_back({c.titration, g.title,
                   SiteTitration(g, off, off, off, c.kind == kCompG ? greyNoValue : off)});
  }
  // The competitive model's caption exceptions.
  for (TemplateGolden& g : out) {
    // This loop works on finished lists, so it has to follow the one that adds 368, 371 and 1049.
    // Changing the caption in SiteModel() instead would alter the competitive model's other
    // templates too.
    if (g.id == 368) g.shown = Replace(g.shown, "s4Ch=log(KCB)", "s4Ch=log(KBC)");
    if (g.id == 368 || g.id == 371)
      g.shown = Replace(g.shown, "baselineCh=log(coopB1-2) on A", "baselineCh=log(coopB1-2 on A)");
    // The rows of this layout are already marked as greyed, so the mark belongs to both texts;
    // without it nothing would match.
    if (g.id == 1049) g.shown = Replace(g.shown, "~sHetABCh=sCB", "~sHetABCh=sBC");
  }
  const SiteModelG babc = SiteModel(kBabcG);
  // 946 and 945 are built with the same arguments and so expect the same controls. Their enthalpy
  // boxes are greyed and have no edits, while 943 shows them in full.
  out.push_back({946, babc.title, SiteNormal(babc, greyNoValue, true, false, true)});
  out.push_back({943, babc.title, SiteNormal(babc, on, true, false, true)});
  out.push_back({945, babc.title, SiteNormal(babc, greyNoValue, true, false, true)});
  out.push_back({1046, babc.title, SiteTitration(babc, off, off, off, off)});
  const SiteModelG two = SiteModel(kTwoSiteG);
  // The replaced caption applies to 374 alone; 375 shows the same anisotropies with the spelling
  // from SiteModel().
  out.push_back({374, two.title,
                 Replace(SiteNormal(two, on, false, true, true), "sHetAABBCh=Aniso BA/Aniso AB",
                         "sHetAABBCh=Aniso BA/Ansio AB")});
  out.push_back({363, two.title, SiteNormal(two, greyNoValue, false, false, true)});
  out.push_back({362, two.title, SiteNormal(two, on, false, false, true)});
  out.push_back({375, two.title, SiteNormal(two, on, false, true, false)});
  out.push_back({366, two.title, SiteNormal(two, greyNoValue, false, false, true)});
  // The complexes' s rows are mixed in this layout: sHetAACh is hidden, but the other two boxes
  // are greyed. A single mode cannot express that, so the group is turned off and the two boxes
  // are added by hand.
  std::vector<std::string> t1047 = SiteTitration(two, off, off, off, off);
  for (const char* grey : {"~eqWithHydrodynkdCh=sBA/sAB", "~Hetkoff2Ch=sBAB"}) t1047.push_back(grey);
  out.push_back({1047, two.title, t1047});
  out.push_back({364, two.title, SiteNormal(two, on, false, false, false)});
  return out;
}

// The static labels of a template (texts of the statics without id).
std::multiset<std::string> Statics(const DialogTemplate& t) {
  // A multiset keeps repeated labels: the macroscopic templates show "macrosc." twice, and a set
  // would accept a template that had lost one of them. Hidden statics do not count.
  std::multiset<std::string> out;
  for (const DialogControl& c : t.controls)
    if (c.kind == DialogControl::Static && c.id == -1 && !c.hidden) out.insert(c.text);
  return out;
}

// Also acts as a filter in the comparison: a control whose id is not in this map is not bound to a
// field and is ignored there.
std::map<int, std::string> NamesById() {
  std::map<int, std::string> m;
  for (const auto& b : GlobalTransferBindings()) m[b.id] = b.name;
  return m;
}

// Checks what must hold for all templates alike, whether a control is visible or not. Which
// controls are shown, and with which captions, is left to the next test.
TEST(ParamTemplates, EveryTemplateHoldsEveryBoundControlWithItsKind) {
  ASSERT_EQ(ParamTemplateIds().size(), 106u);
  for (int id : ParamTemplateIds()) {
    SCOPED_TRACE(id);
    DialogTemplate t;
    std::string error;
    // A failed load ends the whole test here, since the checks below would have no template to
    // work on. The trace names the id.
    ASSERT_TRUE(LoadParamDialogTemplate(id, &t, &error)) << error;
    EXPECT_TRUE(TemplateHoldsTable(t, GlobalTransferBindings(), &error)) << error;
    const int pairs[][2] = {{429, 430}, {441, 444}, {447, 448}, {449, 450}, {451, 452}, {453, 454}};
    for (const auto& p : pairs) {
      // Guards the dereference in the next line. RadioGroup() must then return exactly the two ids
      // in this order, so a third button in the group or a pair torn apart fails.
      ASSERT_TRUE(t.Find(p[0]) && t.Find(p[1]));
      EXPECT_EQ(t.Find(p[0])->kind, DialogControl::Radio);
      EXPECT_EQ(t.RadioGroup(p[0]), (std::vector<int>{p[0], p[1]}));
    }
    for (const auto& b : GlobalTransferBindings()) {
      // Only edits have a text limit. It must be one less than the bound width, so a field of
      // width 20 would accept 19 characters.
      if (b.kind != FieldKind::Edit) continue;
      EXPECT_EQ(BindingLimit(t, {b.id, 0}), b.width - 1) << b.name;
    }
    ASSERT_TRUE(t.Find(platform::kIdOk) && t.Find(platform::kIdCancel));
  }
  // An id without a template must be reported by the return value, and the call has to cope
  // without a place for the error text.
  DialogTemplate t;
  EXPECT_FALSE(LoadParamDialogTemplate(999, &t, nullptr));
}

// Compares every template with its golden by rebuilding the same text notation from the loaded
// controls.
TEST(ParamTemplates, ShownControlsAndCaptionsAreThoseOfTheModelTables) {
  const auto names = NamesById();
  auto golden = TemplateGoldenTemplates();
  for (TemplateGolden& g : SitesAndSelfAssociation()) golden.push_back(g);
  for (TemplateGolden& g : TernaryTemplates()) golden.push_back(g);
  for (TemplateGolden& g : TwoSiteTemplates()) golden.push_back(g);
  // Catches a template that was added without a golden, which the loop below could not notice
  // because it runs over the goldens.
  ASSERT_EQ(golden.size(), ParamTemplateIds().size());
  for (const TemplateGolden& g : golden) {
    SCOPED_TRACE(g.id);
    DialogTemplate t;
    ASSERT_TRUE(LoadParamDialogTemplate(g.id, &t, nullptr));
    EXPECT_EQ(t.title, g.title);
    // Duplicates fall together in both sets, so a golden may name a control twice, as overlapping
    // row lists can, without any effect.
    std::set<std::string> expected(g.shown.begin(), g.shown.end()), actual;
    for (const DialogControl& c : t.controls) {
      if (c.hidden || !names.count(c.id)) continue;
      // A greyed box d1Ch with the text "Ma" becomes "~d1Ch=Ma". An edit is recorded by name only,
      // so text it may hold in the template plays no part.
      std::string item = (c.disabled ? "~" : "") + names.at(c.id);
      if (c.kind != DialogControl::Edit) item += "=" + c.text;
      actual.insert(item);
    }
    EXPECT_EQ(actual, expected);
  }
}

// Covers the labels that belong to no bound control and so escape the comparison above. The cases
// list all 37 ids of TwoSiteTemplates().
TEST(ParamTemplates, TwoSiteTemplatesCarryTheirGroupLabels) {
  // The blank before the line break is part of the label, and the label is shared by the models
  // built with with().
  const std::string second = "Interaction A+B<->BA \n(2nd site)";
  const std::vector<std::string> ab = {"Component A", "Component B", "Interaction A+B<->AB",
                                       second, "Interaction AB+B<->BAB"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = ab;
    all.insert(all.end(), more.begin(), more.end());
    return std::multiset<std::string>(all.begin(), all.end());
  };
  const auto triple = with({"Component C", "Interaction B<->C",
                            "Complex ABC (with B on first site of A)",
                            "Complex CBA (with B on 2nd site of A)", "Complex BABC",
                            "Complex CBAB", "Complex CBABC"});
  const auto comp = with({"Component C", "Interaction C+B<->CB",
                          "Interaction C+B<->BC \n(2nd site)", "Interaction CB+B<->BCB"});
  // Written out in full because the macroscopic model does not tell the two sites apart: it lacks
  // the second-site label that with() would bring in.
  const std::multiset<std::string> macro = {
      "Component A", "Component B", "Component C", "Interaction A+B<->AB",
      "Interaction AB+B<->BAB", "Interaction C+B<->CB", "Interaction CB+B<->BCB", "macrosc.",
      "macrosc."};
  const auto asite = with({"Component C", "Interaction A+C<->AC",
                           "Interaction C+A<->CA \n(2nd site)", "Interaction AC+C<->CAC",
                           "Complex BAC", "Complex CAB"});
  const auto babc = with({"Component C", "Interaction A<->C",
                          "Complex ABC (with B on first site of A)",
                          "Complex BAC (with B on 2nd site of A)", "Complex BABC"});
  const auto two = with({});
  // Takes the labels by value, so comp stays intact for the other cases. erase() by value removes
  // every copy of the label, which is fine for those used here since each occurs once.
  auto without = [](std::multiset<std::string> s, const std::string& gone,
                    const std::string& instead = "") {
    s.erase(gone);
    if (!instead.empty()) s.insert(instead);
    return s;
  };
  // The competitive model needs three label sets: 367 and 369 have no label for the BCB step, and
  // 371 spells the first C and B label with blanks around the plus.
  const std::vector<std::pair<std::vector<int>, std::multiset<std::string>>> cases = {
      {{952, 949, 951, 948, 1048}, triple},
      {{376, 368, 377, 1049}, comp},
      {{367, 369}, without(comp, "Interaction CB+B<->BCB")},
      {{371}, without(comp, "Interaction C+B<->CB", "Interaction C + B<->CB")},
      {{556, 557, 558, 559, 560, 562, 1050}, macro},
      {{394, 396, 397, 482, 483, 485, 1051}, asite},
      {{946, 943, 945, 1046}, babc},
      {{374, 363, 362, 375, 366, 1047, 364}, two},
  };
  for (const auto& [ids, labels] : cases)
    for (int id : ids) {
      SCOPED_TRACE(id);
      DialogTemplate t;
      ASSERT_TRUE(LoadParamDialogTemplate(id, &t, nullptr));
      EXPECT_EQ(Statics(t), labels);
    }
}

}  // namespace
