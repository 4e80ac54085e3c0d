#pragma once
// How each folder's state.cpp defines its program-wide state struct, so that the struct is
// initialised before any other code can reach it through the program-wide references:
//   VELCARO_STATE_INIT ConfigState g;
// Normally at compile time (`constinit`, checked by the compiler). Clang before 15 cannot evaluate
// libstdc++'s std::string constructor at compile time; there the structs are constructed first of
// all dynamic initialisers instead (their references are bound at compile time either way).
#include <version>

#if defined(__clang__) && __clang_major__ < 15 && defined(__GLIBCXX__)
#define VELCARO_STATE_INIT __attribute__((init_priority(101)))
#else
#define VELCARO_STATE_INIT constinit
#endif
