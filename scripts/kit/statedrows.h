// The check that binds a model's description to the rows its common copies were written against before
// it was described: each such row is a variable of the description with the same offset, type, storage
// and count. A model's handles header asserts it at compile time. The stated rows mostly follow the
// description's order, so each search starts at the row after the last one found.
#pragma once

#include "scripts/kit/description.h"

namespace scripts
{

consteval bool RowsMatch(std::span<const VarRow> stated, std::span<const VarRow> vars)
{
    std::size_t next = 0;
    for (const VarRow& v : stated)
    {
        const VarRow& t = FindVar(vars, v.name, next);
        if (t.offset != v.offset || t.type != v.type || t.storage != v.storage || t.count != v.count)
        {
            return false;
        }
        next = static_cast<std::size_t>(&t - vars.data()) + 1;
    }
    return true;
}

} // namespace scripts
