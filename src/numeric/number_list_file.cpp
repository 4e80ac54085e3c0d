// Number-list files: one number per line, anything after the number on its line ignored (the
// preference files put a label there). Numbers are written with "%f" in the C locale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/files.h"

namespace {
constexpr int kLineChars = 99;  // characters of one line read; a longer line reads as several

void Attention(const char* prefix, const char* what, const char* name) {
  ErrorMessage(std::string(prefix) + "Attention: could not " + what + " " + (name ? name : ""), 0);
}

// Drops the rest of the present line (at most kLineChars characters).
void SkipLine(FILE* f) {
  char line[kLineChars + 1];
  (void)!std::fgets(line, sizeof line, f);
}

template <class Value>
bool WriteList(const char* name, const char* prefix, long first, long last, Value value) {
  platform::SafeFile file;
  if (!name || !file.Open(name)) {
    Attention(prefix, "open", name);
    return false;
  }
  for (long k = first; k <= last; ++k) std::fprintf(file.get(), "%f\n", double(value(k)));
  if (!file.Commit()) {
    Attention(prefix, "write", name);
    return false;
  }
  return true;
}
}  // namespace

bool CVector::WriteToFile(const char* name) const {
  return WriteList(name, "", 0, pData ? long(lnElements) - 1 : -1,
                   [&](long k) { return double(pData[k]); });
}

bool CVector::WriteToFilePower10(const char* name) const {
  return WriteList(name, "", 0, pData ? long(lnElements) - 1 : -1,
                   [&](long k) { return std::pow(10.0, double(pData[k])); });
}

bool CVector::ReadFromFile(const char* name) {
  FILE* f = name ? std::fopen(name, "r") : nullptr;
  if (!f) {
    Attention("\n", "open", name);
    return false;
  }
  float v;
  if (pData) {
    for (unsigned k = 0; k < lnElements && std::fscanf(f, "%f", &v) == 1; ++k) {
      pData[k] = v;
      SkipLine(f);
    }
  } else {
    // Collected first and stored once (appending one by one would copy the list every time).
    std::vector<float> values;
    while (std::fscanf(f, "%f", &v) == 1) {
      values.push_back(v);
      SkipLine(f);
    }
    Clear();
    if (!values.empty()) {
      pData = Allocate(unsigned(values.size()));
      std::copy(values.begin(), values.end(), pData);
      lnElements = TrueSize = unsigned(values.size());
    }
  }
  std::fclose(f);
  return true;
}

float* FileToNRCVector(const char* name, int* nh, int nl) {
  FILE* f = name ? std::fopen(name, "r") : nullptr;
  if (!f) {
    Attention("", "open", name);
    if (nh) *nh = 0;
    return nullptr;
  }
  char line[kLineChars + 1];
  int lines = 0;
  while (std::fgets(line, sizeof line, f)) ++lines;
  if (lines == 0) lines = 1;  // an empty file counts as one line
  std::rewind(f);
  float* v = vector(nl, nl + lines - 1);
  float previous = 0.0f;
  bool reported = false;
  for (int k = nl; k < nl + lines; ++k) {
    float x;
    if (std::fscanf(f, "%f", &x) == 1) {
      previous = x;
    } else if (!reported) {
      // One message per file, not one per line.
      Attention("", "open", name);
      reported = true;
    }
    v[k] = previous;
    SkipLine(f);
  }
  std::fclose(f);
  if (nh) *nh = nl + lines - 1;
  return v;
}

bool NRCVectorToFile(const char* name, float* v, int last, int first) {
  return WriteList(name, "\n", first, v ? last : first - 1, [&](long k) { return double(v[k]); });
}
