#pragma once

#include <cstdio>
#include <cstdlib>

// A property of a fuzz target that must hold: when it does not, the condition and its line go
// to standard error and the run aborts, so that libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
