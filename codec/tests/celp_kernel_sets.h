#pragma once
// The CELP kernel sets the coder tests run with, by name. A set this
// processor cannot run is skipped, and the test says so.

#include "celp/kernels.h"

#include <string>
#include <string_view>

namespace qwfc::testing {

inline constexpr const char* KernelSetNames[] = {"scalar", "SSE2", "AVX2"};

// Null when this processor cannot run the set.
inline const celp::Kernels* KernelSetNamed(std::string_view name)
{
    for (const celp::Kernels* set : celp::RunnableKernels())
        if (name == set->name)
            return set;
    return nullptr;
}

inline std::string NotRunnable(std::string_view name)
{
    return std::string(name) + " kernels not run: this processor lacks them";
}

} // namespace qwfc::testing
