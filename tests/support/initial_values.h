// A variable's value as the data gives it to an instance: its initial values, which a reset and the copy a
// duplicated object gets start from, as well as its live block.
#pragma once

#include "engine/ai/aitypes.h"
#include "scripts/kit/vars.h"

#include <gtest/gtest.h>

#include <cstring>

// A block the engine keeps compressed is not written (a failure of the calling test).
template <class T> void SetInitial(AI_Instance* b, scripts::Var<T> var, const T& value)
{
    ASSERT_EQ(b->initCompressed, 0);
    ASSERT_LE(var.offset + sizeof(T), b->initCopySize);
    std::memcpy(b->initCopy + var.offset, &value, sizeof(T));
    scripts::Set(b, var, value);
}
