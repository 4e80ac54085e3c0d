// Number-list files: one number per line, anything after the number on its line ignored (the
// preference files put a label there). Numbers are written with "%f" in the C locale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "numeric/cvector.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/files.h"

namespace {

void Attention(const char* prefix, const char* what, const char* name) {
  ErrorMessage(std::string(prefix) + "Attention: could not " + what + " " + (name ? name : ""), 0);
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
  DecimalTextReader in;
  if (!in.Open(name)) {
    Attention("\n", "open", name);
    return false;
  }
  float v;
  if (pData) {
    for (unsigned k = 0; k < lnElements && in.Next(&v) == DecimalTextReader::Scan::Number; ++k) {
      pData[k] = v;
      in.SkipLine(kNumberLineChars);
    }
  } else {
    // Collected first and stored once (appending one by one would copy the list every time).
    std::vector<float> values;
    while (in.Next(&v) == DecimalTextReader::Scan::Number) {
      values.push_back(v);
      in.SkipLine(kNumberLineChars);
    }
    Clear();
    if (!values.empty()) {
      pData = Allocate(unsigned(values.size()));
      std::copy(values.begin(), values.end(), pData);
      lnElements = TrueSize = unsigned(values.size());
    }
  }
  return true;
}

float* FileToNRCVector(const char* name, int* nh, int nl) {
  DecimalTextReader in;
  if (!in.Open(name)) {
    Attention("", "open", name);
    if (nh) *nh = 0;
    return nullptr;
  }
  int lines = in.CountLines(kNumberLineChars);
  if (lines == 0) lines = 1;  // an empty file counts as one line
  float* v = vector(nl, nl + lines - 1);
  float previous = 0.0f;
  bool reported = false;
  for (int k = nl; k < nl + lines; ++k) {
    float x;
    if (in.Next(&x) == DecimalTextReader::Scan::Number) {
      previous = x;
    } else if (!reported) {
      // One message per file, not one per line.
      Attention("", "open", name);
      reported = true;
    }
    v[k] = previous;
    in.SkipLine(kNumberLineChars);
  }
  if (nh) *nh = nl + lines - 1;
  return v;
}

bool NRCVectorToFile(const char* name, float* v, int last, int first) {
  return WriteList(name, "\n", first, v ? last : first - 1, [&](long k) { return double(v[k]); });
}
