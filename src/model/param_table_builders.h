// Builders of the parameter-file tables (internal to the model folder): one function a kind of
// line, modifiers for the columns, and runs over 1-based arrays.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/param_lines.h"

namespace paramtables {

using Lines = std::vector<ParamLine>;

// ---- Line builders ----

inline ParamLine Line(LineKind kind, const std::string& label, void* target, VarType type) {
  // Columns not set here keep their defaults: no condition, no missing value, no range. The target
  // is stored untyped, so type must match the variable it really points to.
  ParamLine l;
  l.kind = kind;
  l.label = label;
  l.target = target;
  l.type = type;
  return l;
}
// The int and bool overloads record different types for the same Flag kind, so the untyped pointer
// can be used with the right size.
inline ParamLine Fl(const std::string& label, int& v) { return Line(LineKind::Flag, label, &v, VarType::Int); }
inline ParamLine Fl(const std::string& label, bool& v) { return Line(LineKind::Flag, label, &v, VarType::Bool); }
inline ParamLine F(const std::string& label, float& v) { return Line(LineKind::Float, label, &v, VarType::Float); }
inline ParamLine D(const std::string& label, double& v) { return Line(LineKind::Double, label, &v, VarType::Double); }
inline ParamLine E(const std::string& label, double& v) { return Line(LineKind::DoubleE, label, &v, VarType::Double); }
inline ParamLine IntF(const std::string& label, int& v) { return Line(LineKind::IntF, label, &v, VarType::Int); }
inline ParamLine IntD(const std::string& label, int& v) { return Line(LineKind::IntD, label, &v, VarType::Int); }
inline ParamLine IntT(const std::string& label, int& v) { return Line(LineKind::IntTrunc, label, &v, VarType::Int); }
inline ParamLine Kind(LineKind kind) { return Line(kind, "", nullptr, VarType::None); }
// Keeps the address of the run and not a copy, so g must be a table that lives as long as the
// line. A temporary would leave a dangling pointer.
inline ParamLine Group(const Lines& g) {
  ParamLine l = Kind(LineKind::Group);
  l.group = &g;
  return l;
}
inline ParamLine Act(void (*action)(ReadContext&)) {
  ParamLine l = Kind(LineKind::Action);
  l.action = action;
  return l;
}
inline ParamLine Presence(const char* key, const Lines& g, void (*absent)() = nullptr) {
  ParamLine l = Kind(LineKind::Presence);
  l.key = key;
  l.group = &g;
  l.absent = absent;
  return l;
}

// ---- Modifiers ----

inline ParamLine When(ParamLine l, bool (*w)()) {
  // A line has one condition. Wrapping it in When a second time replaces the first condition
  // instead of combining the two.
  l.when = w;
  return l;
}
inline ParamLine Missing(ParamLine l, double v) {
  l.missing = v;
  return l;
}
inline ParamLine Range(ParamLine l, int lo, int hi) {
  l.range = std::make_pair(lo, hi);
  return l;
}
inline ParamLine After(ParamLine l, void (*f)()) {
  l.afterRead = f;
  return l;
}
inline ParamLine ReuseIf(ParamLine l, const char* key) {
  // Shares the key field with Presence lines, so one line cannot serve both purposes.
  l.reuse = Reuse::IfLabel;
  l.key = key;
  return l;
}
inline ParamLine ReuseAny(ParamLine l) {
  l.reuse = Reuse::Any;
  return l;
}

// A formatted label is cut at 95 characters. The format must hold exactly one %d.
inline std::string Indexed(const char* format, int i) {
  char text[96];
  std::snprintf(text, sizeof text, format, i);
  return text;
}
inline std::string Indexed(const char* format, int i, int j) {
  char text[96];
  std::snprintf(text, sizeof text, format, i, j);
  return text;
}

// Elements 1..n of a 1-based array, one line each.
template <typename T, size_t N, typename Make>
void AddRun(Lines& lines, const char* format, T (&a)[N], int n, Make make) {
  // Element 0 is skipped, so n may be at most N - 1. The builder receives a reference to the
  // element itself, and its address goes into the line, so the array must outlive the table.
  for (int i = 1; i <= n; ++i) lines.push_back(make(Indexed(format, i), a[i]));
}
// Elements [1..rows][1..cols] of a 1-based matrix, row by row.
template <size_t R, size_t C>
void AddMatrix(Lines& lines, const char* format, float (&m)[R][C], int rows, int cols) {
  // With two rows and two columns the order is [1][1], [1][2], [2][1], [2][2]. Row and column 0
  // are skipped, so rows must stay below R and cols below C.
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) lines.push_back(F(Indexed(format, i, j), m[i][j]));
}

// Shared runs of lines (param_blocks_single.cpp).
extern const Lines kNonParticipating, kSelfNonIdeality, kHeteroNonIdeality, kEqNonIdeality,
    kNonParticipatingVbar, kConcCorrection;

// The blocks of each family.
std::vector<ParamBlock> SingleComponentBlocks();  // self-association, species, non-ideal
ParamBlock TwoComponentBlock();
std::vector<ParamBlock> ThreeComponentBlocks();
ParamBlock HybridBlock();

}  // namespace paramtables
