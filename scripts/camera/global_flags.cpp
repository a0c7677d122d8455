// The interface object's two flag sets, which the checkpoint record keeps: bit n of a set is bit (n AND 31)
// of its word.
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Global
{
namespace
{
std::int32_t Bit(std::int32_t n)
{
    return static_cast<std::int32_t>(1u << (static_cast<std::uint32_t>(n) & 31u));
}

std::int32_t SetFlag(ObjRef global, Var<std::int32_t> set, std::int32_t n)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    Set(self, set, Get(self, set) | Bit(n));
    return Bit(n);
}

void TestFlag(ObjRef global, Var<std::int32_t> set, std::int32_t* out, std::int32_t n)
{
    Procedure frame(global, kModel);
    *out = (Get(frame.instance(), set) & Bit(n)) != 0 ? 1 : 0;
}
} // namespace

std::int32_t fn_SetFlagA(ObjRef global, std::int32_t n)
{
    return SetFlag(global, mi_CheckpointWord1, n);
}

void fnb_TestFlagA(ObjRef global, std::int32_t* out, std::int32_t n)
{
    TestFlag(global, mi_CheckpointWord1, out, n);
}

std::int32_t fn_SetFlagB(ObjRef global, std::int32_t n)
{
    return SetFlag(global, mi_CheckpointBits2, n);
}

void fnb_TestFlagB(ObjRef global, std::int32_t* out, std::int32_t n)
{
    TestFlag(global, mi_CheckpointBits2, out, n);
}

} // namespace scripts::Global
