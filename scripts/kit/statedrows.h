// The check that binds a model's description to the rows its common copies were written against before
// it was described: each such row is a variable of the description with the same offset, type, storage
// and count. A model's handles header asserts it at compile time.
#pragma once

#include "scripts/kit/description.h"

namespace scripts
{

consteval bool RowsMatch(std::span<const VarRow> stated, std::span<const VarRow> vars)
{
    for (const VarRow& v : stated)
    {
        const VarRow& t = FindVar(vars, v.name);
        if (t.offset != v.offset || t.type != v.type || t.storage != v.storage || t.count != v.count)
        {
            return false;
        }
    }
    return true;
}

} // namespace scripts
