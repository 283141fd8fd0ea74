// Fuzz target: the text of params --limits: refused in words or ranges
// that read back as written and judge units where their values lie. The
// properties live in fuzz/ParamLimitsChecks.h, shared with the replay test.

#include "fuzz/ParamLimitsChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (const auto problem = CheckParamLimitsInput({data, size})) {
        std::fprintf(stderr, "property broken: %s\n", problem->c_str());
        std::abort();
    }
    return 0;
}
