// The blocks of all keyed models and what the writer and the reader ask of them.
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/param_table_builders.h"

// The lambda runs on the first call only and the list then lives until the program ends, so the
// pointers that SelectedParamBlock hands out stay valid.
const std::vector<ParamBlock>& ParamBlocks() {
  static const std::vector<ParamBlock> blocks = [] {
    std::vector<ParamBlock> all = paramtables::SingleComponentBlocks();
    all.push_back(paramtables::TwoComponentBlock());
    for (ParamBlock& b : paramtables::ThreeComponentBlocks()) all.push_back(std::move(b));
    all.push_back(paramtables::HybridBlock());
    return all;
  }();
  return blocks;
}

const ParamBlock* SelectedParamBlock() {
  // The first block whose condition holds wins, so the order built in ParamBlocks decides if two
  // conditions ever hold together.
  for (const ParamBlock& b : ParamBlocks())
    if (b.selected()) return &b;
  return nullptr;
}

std::string LineLabel(const ParamBlock& block, const ParamLine& line) {
  std::string label = line.label;
  const size_t at = label.find("{S}");
  if (at != std::string::npos) label.replace(at, 3, block.token ? block.token() : "");
  return label;
}

namespace {
// The count depends on the model flags at the time of the call: a line whose condition fails is
// skipped together with its whole group, and actions add nothing because they have no line in the
// file.
int CountLines(const std::vector<ParamLine>& lines) {
  int n = 0;
  for (const ParamLine& l : lines) {
    if (l.when && !l.when()) continue;
    switch (l.kind) {
      case LineKind::Group:
      case LineKind::Presence:
        n += CountLines(*l.group);
        break;
      case LineKind::Action:
        break;
      case LineKind::FluorophoreList:
        n += FluorophoreListLength();
        break;
      default:
        ++n;
    }
  }
  return n;
}
}  // namespace

// Without a fluorophore set, a temporary one is measured, allocated with the same 3 as in
// CreateFluorophoreSet.
int FluorophoreListLength() {
  if (pFLUOROPHORES) return pFLUOROPHORES->GetTotalNumberOfParametersToBeSaved();
  CAllFluorophores fresh;
  fresh.Allocate(3);
  return fresh.GetTotalNumberOfParametersToBeSaved();
}

int CountParamLines(const ParamBlock& block) { return CountLines(block.lines); }

