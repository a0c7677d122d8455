// stand-in: see enemies_words.h.
#include "scripts/enemies/coordination/enemies_words.h"

#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies
{
namespace
{
// These are bare byte offsets, applied to whatever object is passed without a check of its model.
// The value type matters as much as the offset: F holds a float, and reading it as an integer
// would give its bit pattern.
constexpr Var<std::int32_t> kWordB{220};
constexpr Var<std::int32_t> kWordC{76};
constexpr Var<std::int32_t> kWordE{216};
constexpr Var<float> kWordF{240};
constexpr Var<MATH_Vector> kVectorA{88};
} // namespace

void fni_GetWordB(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kWordB);
}

void fni_GetWordC(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kWordC);
}

// Unlike its neighbours it never looks at the object, so it needs no frame and the answer is the
// same for any reference.
void fni_GetWordD(ObjRef object, std::int32_t* out)
{
    *out = 0;
}

void fni_GetWordE(ObjRef object, std::int32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kWordE);
}

void fni_GetWordF(ObjRef object, float* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kWordF);
}

void fnv_GetVectorA(ObjRef object, MATH_Vector* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kVectorA);
}

} // namespace scripts::Enemies
