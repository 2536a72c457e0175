#pragma once
// A broken promise of the code under test: printed, then abort(), which the
// fuzzer reports as a crash with the input that caused it.

#include <cstdio>
#include <cstdlib>

namespace quillet::fuzz {

inline void Require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

} // namespace quillet::fuzz
