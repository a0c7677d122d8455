// One variable table made of two: the rows the copies of the enemies' common procedures state, then the
// model's own rows.
#pragma once

#include "scripts/kit/description.h"

#include <array>
#include <cstddef>

namespace scripts::pursuer
{

template <std::size_t A, std::size_t B>
consteval std::array<VarRow, A + B> Joined(const VarRow (&a)[A], const VarRow (&b)[B])
{
    std::array<VarRow, A + B> rows{};
    std::size_t n = 0;
    for (const VarRow& v : a)
    {
        rows[n++] = v;
    }
    for (const VarRow& v : b)
    {
        rows[n++] = v;
    }
    return rows;
}

} // namespace scripts::pursuer
