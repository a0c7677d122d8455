// The value forms of the vector arithmetic that the camera's orbit, probe and placement rules are written
// in (the sums and products are the collision code's, the flattening, normalising and turning the kit's),
// and the yes-or-no form of the camera's questions.
#pragma once

#include "engine/ai/natives/aivector.h"
#include "engine/base/mathtypes.h"
#include "engine/base/vec3.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vectors.h"

#include <cstdint>

namespace scripts::Camera::vec
{

inline constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};
inline constexpr MATH_Vector kDown{0.0f, 0.0f, -1.0f};

inline MATH_Vector Raised(MATH_Vector v, float dz)
{
    v.z += dz;
    return v;
}

inline float Clamped(float value, float lo, float hi)
{
    return value > hi ? hi : value < lo ? lo : value;
}

// The answer of a question procedure of the camera (or of a zone) as a truth value.
inline bool Yes(void (*query)(ObjRef, std::int32_t*), ObjRef subject)
{
    std::int32_t answer = 0;
    query(subject, &answer);
    return answer != 0;
}

} // namespace scripts::Camera::vec
