// The fit parameter catalogue as data: one row per kind of adjustable parameter, in the fixed
// order in which the optimiser's vector holds them. A row says when it takes a slot (block,
// loop, floating flag, models, census, experiment type, own link, concentration form,
// components), how a value written back is bounded (scatter rule), how it is read (gather rule),
// how it is named and stored for reports, how it is randomised for a start simplex and its
// derivative step multiplier. catalogue_walk.cpp walks the rows; every user of the order (count,
// gather, scatter, names, randomisation, derivative steps) goes through that one walk.
#pragma once
#include <cstdint>
#include <span>

class CExperiment;

// Blocks of rows with their own guards (catalogue_walk.cpp).
enum class Block : std::uint8_t { A, B, C, D, E, I, J, K, L };

// How a row repeats. Consecutive rows with the same non-zero `share` form one loop: for a
// per-experiment loop all of its rows are visited for one experiment before the next, for an
// index loop all of them for one index before the next.
enum class Loop : std::uint8_t {
  kOnce,          // at most one slot
  kExperiment,    // per active experiment, in slot order
  kFile,          // per data file 1..NFILES of each active experiment
  kIndex,         // per index of the row's range
  kFluorophores,  // the fluorophore set's adjustable numbers, m slots
};

// Where a row stands when it takes a slot.
struct SlotContext {
  CExperiment* x = nullptr;  // the experiment of per-experiment rows
  int e = 0;                 // its slot
  int f = 0;                 // data file of per-file rows
  int i = 0;                 // index of per-index rows
  int firstActive = 0;       // slot of the first active experiment
};

// The model value of a slot: a 32-bit float, or one of the 64-bit values, which pass through
// the vector as floats (rounded on gather, widened on scatter). Absent when the storage the row
// names does not exist (such a row takes no slot).
struct ValueRef {
  float* f = nullptr;
  double* d = nullptr;
  ValueRef() = default;
  explicit ValueRef(float& v) : f(&v) {}
  explicit ValueRef(double& v) : d(&v) {}
  bool Present() const { return f || d; }
  float Get() const { return f ? *f : static_cast<float>(*d); }
  // Writes a slot value or a rule's replacement (64-bit values keep the double as it is).
  void Set(double v) const {
    if (f)
      *f = static_cast<float>(v);
    else
      *d = v;
  }
};

// Model flags a row may ask for (any one set). Bit positions into ModelFlagsSet().
enum ModelBit : int {
  kHetABC, kHetABC_comp, kHetABC2Site, kHetABC2Site_comp, kHetABC2Site_comp2,
  kHetABC2Site_compMACRO, kHetABC2Site_indep, kHetABTrimer, kHetABCTriple, kHetABBCTriple,
  kHetABBCCTriple, kHetAABC2Site, kHetAABBCC2Site, kHetAABBCCHomoHetero,
  kHetABCGlobalITCSalt, kHetABCGlobalITCTemp, kHetABCGlobalITCTempPHBuffer, kHetABCGlobalITCBuffer,
  kHomoNAssoc, kMonoDimer, kConfChangeKin, kIASingleSpec, kMonoTrimer, kMonoDimerTetramer,
  kMonoMmerNmer, kMonoTetraOctamer, k2StepIsodesmic, kNonidealSelfAssoc, kNonidealHeteroAssoc,
  kSpeciesMassBalance, kModelBitCount
};
using ModelMask = std::uint64_t;
constexpr ModelMask Bit(ModelBit b) { return ModelMask{1} << b; }
// The bits of the model flags set now.
ModelMask ModelFlagsSet();

// Census flag a row needs (from the experiment set's census).
enum class Census : std::uint8_t { kNone, kKinetics, kAnisotropy, kSvelOrDls, kItc, kAucOrDls,
                                    kIsotherm };
// Experiment types a per-experiment row accepts.
enum class Types : std::uint8_t {
  kAny,
  kGeometry,         // all but DLS, ISOTHERM, ITC, SURFBIND, SPRSOLCOMP, FLUORESCENCEBIND and
                     // ANISOTROPY (a meniscus and a bottom)
  kConcentration,    // all but ISOTHERM, ITC, SURFBIND, SPRSOLCOMP, FLUORESCENCEBIND, ANISOTROPY
  kSpectroscopy,     // ANISOTROPY, FLUORESCENCEBIND
  kLightScattering,  // DLS
  kPerFileExtra,     // SEDEQUILIBRIUM, MULTISEDEQ, ISOTHERM, SURFBIND
  kExtinction,       // all but DLS, SPRSOLCOMP, ITC
};
// The link table in which the experiment must be its own link.
enum class Link : std::uint8_t { kNone, kMeniscusBottom, kConcA, kConcB, kConcC, kExtinctionA,
                                  kExtinctionB, kExtinctionC, kSpectralChange };
// Loading concentration held per data file (no mass conservation, not velocity) or once.
enum class Form : std::uint8_t { kAny, kPerFile, kSingle };
enum class Components : std::uint8_t { kAny, kTwoOrThree, kThree };

// What a written value becomes.
enum class Scatter : std::uint8_t {
  kAsIs,
  kAbs,                 // absolute value
  kAbsZeroTo,           // absolute value; 0 becomes `a`
  kAbsEpt,              // absolute value, then the EPT rule
  kClamp,               // clamped to [a, b]
  kClampPkafree,        // clamped to [a, b] under the pH-buffer model only
  kNegativeToZero,      // below 0 becomes 0
  kNegativeToZeroBoth,  // below 0 becomes 0, in the vector too
  kItcIncompetence,     // below 0 becomes 0, above the experiment's ITCLocalMaxIncomp that
  kNotPositiveTo,       // 0 or below becomes `a`
  kMeniscus,            // fit limit, upper, lower bound
  kBottom,              // fit limit, lower, upper bound
  kConcPerFile,         // times the per-file scale; negative: 0 in model and vector
  kConcSingle,          // times the single scale; negative: 0 in model and vector
  kComponent1,          // times the component-1 scale; negative: 0 in the model only
};
// Where a row's value has a meaning beyond what its scatter rule clamps (Marquardt-Levenberg keeps
// its steps inside): a molar mass or diffusion coefficient above 0; a sedimentation coefficient
// on its side of 0 while M is fitted (s = 0 would give D = 0).
enum class Domain : std::uint8_t { kFromRule, kPositive, kSignKeptWithM };
// What a gather reads.
enum class Gather : std::uint8_t {
  kRead,
  kUnscalePerFile,     // divided by the per-file scale (scale on and all scaled)
  kUnscaleSingle,      // divided by the single scale (scale on)
  kUnscaleComponent1,  // divided by the component-1 scale (scale on and all scaled)
  kRepairNegative,     // a negative value becomes 0 in the model first
};
// What the parameter store keeps of a slot value.
enum class Store : std::uint8_t {
  kPlain, kMeniscus, kBottom, kScalePerFile, kScaleSingle, kScaleComponent1
};
// How a start simplex perturbs a slot (simplex_randomisation.cpp).
enum class Randomise : std::uint8_t {
  kBounded,          // relative INIRAND, absolute `width` at or beyond a bound
  kBoundedMeniscus,  // bounded, widths 0.1 INIRAND, [MINMENISCUS, MAXMENISCUS]
  kBoundedBottom,    // bounded, widths 0.1 INIRAND, [MINBOTTOM, MAXBOTTOM]
  kRelative,         // relative INIRAND; N(0, width) from a start of exactly 0
  kConcentration,    // relative INIRAND above the detection limit, else around 0; not negative
  kExtinction,       // relative INIRAND, not negative
  kMeniscus,         // relative 0.1 INIRAND, then the meniscus limits
  kBottom,           // relative 0.1 INIRAND, then the bottom limits
  kDiffusion,        // relative INIRAND; N(0, 0.1) + 0.01 from 0; 0 or below becomes 0.01
};
struct RandomSpec {
  Randomise rule = Randomise::kRelative;
  float width = 0.01f;  // absolute width (bounded) or the width from 0 (relative)
  bool hasLower = false;
  float lower = 0;
  bool hasUpper = false;
  float upper = 0;
};

// Number arguments of a display name format.
enum class NameArgs : std::uint8_t {
  kNone,
  kExperiment,            // the experiment's slot
  kFileThenExperiment,    // file number, then the slot
  kExperimentThenFile,    // the slot, then the file number
  kIndex,                 // the row's index
};

using ValueFn = ValueRef (*)(const SlotContext&);
using TestFn = bool (*)(const SlotContext&);
using NameFn = const char* (*)();

struct CatalogueRow {
  short number = 0;  // 1..172, the order of the rows
  Block block = Block::E;
  Loop loop = Loop::kOnce;
  std::uint8_t share = 0;
  std::int8_t first = 0, last = 0;  // index range of kIndex rows
  std::int8_t component = 0;        // 1..3: component of a concentration row; spectral change j
  ValueFn value = nullptr;
  TestFn floats = nullptr;
  ModelMask models = 0;  // any of them set; 0: no model condition
  Census census = Census::kNone;
  Types types = Types::kAny;
  Link link = Link::kNone;
  Form form = Form::kAny;
  Components components = Components::kAny;
  TestFn also = nullptr;  // the row's further condition, or none
  Scatter scatter = Scatter::kAsIs;
  double a = 0, b = 0;  // bounds or replacement of the scatter rule
  Gather gather = Gather::kRead;
  const char* name = "";     // display name format
  NameFn nameVariant = nullptr;  // model-dependent format instead of `name`
  NameArgs nameArgs = NameArgs::kNone;
  Store store = Store::kPlain;
  RandomSpec random;
  std::uint8_t step = 10;  // derivative step multiplier: 5, 10, 50 or 100
  bool massBalanceAfter = false;  // the species mass-balance step follows this row's loop
  Domain domain = Domain::kFromRule;
};

// The rows in catalogue order (blocks A-E, I, J-L).
std::span<const CatalogueRow> CatalogueRows();
std::span<const CatalogueRow> CatalogueRowsGeneral();      // rows 1-33
std::span<const CatalogueRow> CatalogueRowsInteracting();  // rows 34-155
std::span<const CatalogueRow> CatalogueRowsSpecies();      // rows 156-172

// Row builder for the tables: each setter returns the row, so a row reads as one expression.
struct RowBuilder {
  CatalogueRow r;
  constexpr RowBuilder(short number, Block block, ValueFn value, TestFn floats) {
    r.number = number;
    r.block = block;
    r.value = value;
    r.floats = floats;
  }
  constexpr RowBuilder& PerExperiment(std::uint8_t share = 0) {
    r.loop = Loop::kExperiment;
    r.share = share;
    return *this;
  }
  constexpr RowBuilder& PerFile(std::uint8_t share = 0) {
    r.loop = Loop::kFile;
    r.share = share;
    return *this;
  }
  constexpr RowBuilder& PerIndex(int first, int last, std::uint8_t share = 0) {
    r.loop = Loop::kIndex;
    r.first = static_cast<std::int8_t>(first);
    r.last = static_cast<std::int8_t>(last);
    r.share = share;
    return *this;
  }
  constexpr RowBuilder& Fluorophores() { r.loop = Loop::kFluorophores; return *this; }
  constexpr RowBuilder& Component(int c) {
    r.component = static_cast<std::int8_t>(c);
    return *this;
  }
  constexpr RowBuilder& Models(ModelMask m) { r.models = m; return *this; }
  constexpr RowBuilder& Needs(Census c) { r.census = c; return *this; }
  constexpr RowBuilder& Of(Types t) { r.types = t; return *this; }
  constexpr RowBuilder& OwnLink(Link l) { r.link = l; return *this; }
  constexpr RowBuilder& In(Form f) { r.form = f; return *this; }
  constexpr RowBuilder& With(Components c) { r.components = c; return *this; }
  constexpr RowBuilder& Also(TestFn t) { r.also = t; return *this; }
  constexpr RowBuilder& Rule(Scatter s, double a = 0, double b = 0) {
    r.scatter = s;
    r.a = a;
    r.b = b;
    return *this;
  }
  constexpr RowBuilder& Reads(Gather g) { r.gather = g; return *this; }
  constexpr RowBuilder& Name(const char* n, NameArgs args = NameArgs::kNone) {
    r.name = n;
    r.nameArgs = args;
    return *this;
  }
  constexpr RowBuilder& NameBy(NameFn f, NameArgs args = NameArgs::kNone) {
    r.nameVariant = f;
    r.nameArgs = args;
    return *this;
  }
  constexpr RowBuilder& Stores(Store s) { r.store = s; return *this; }
  constexpr RowBuilder& Random(RandomSpec s) { r.random = s; return *this; }
  constexpr RowBuilder& Step(int m) { r.step = static_cast<std::uint8_t>(m); return *this; }
  constexpr RowBuilder& Keeps(Domain d) { r.domain = d; return *this; }
  constexpr RowBuilder& MassBalanceAfter() { r.massBalanceAfter = true; return *this; }
  constexpr operator CatalogueRow() const { return r; }
};

// Randomisation specs of the tables.
constexpr RandomSpec Bounded(float width) { return {Randomise::kBounded, width}; }
constexpr RandomSpec BoundedLower(float width, float lower) {
  return {Randomise::kBounded, width, true, lower};
}
constexpr RandomSpec BoundedRange(float width, float lower, float upper) {
  return {Randomise::kBounded, width, true, lower, true, upper};
}
constexpr RandomSpec Relative(float width) { return {Randomise::kRelative, width}; }
constexpr RandomSpec RandomBy(Randomise rule) { return {rule, 0}; }
