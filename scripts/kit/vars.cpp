#include "scripts/kit/vars.h"

#include "scripts/kit/diag.h"

namespace scripts
{

void ReportIndexOutOfRange(std::int64_t index, std::uint32_t count)
{
    Diag_Hook("index outside its array", {static_cast<float>(index), static_cast<float>(count)});
}

} // namespace scripts
