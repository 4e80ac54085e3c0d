// The libFuzzer entry of one target, named at compile time by VELCARO_FUZZ_TARGET.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Target* target = [] {
    const fuzz::Target* t = fuzz::FindTarget(VELCARO_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "no fuzz target %s\n", VELCARO_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  fuzz::BeginInput();
  target->run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
