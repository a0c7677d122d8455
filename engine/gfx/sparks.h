// Kind 9, the spark fountain: sparks thrown into a cone around an axis, pulled by a constant
// acceleration, slowed by drag, drawn as camera-facing streaks; optionally re-ignited once, or fired as
// one burst that finishes when the last spark dies.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct GFX_Effect;
struct GFX_SparkFountain;
struct OBJ_GameObject;

// Mode bits.
inline constexpr std::int32_t GFX_SPARK_STRETCH_MASK = 0x03;
inline constexpr std::int32_t GFX_SPARK_NO_EMISSION = 0x04;
inline constexpr std::int32_t GFX_SPARK_ONE_BURST = 0x08;
inline constexpr std::int32_t GFX_SPARK_REIGNITION = 0x10;

// Slots a script may ask for: the quads of every live spark fit one draw of the shared object.
inline constexpr std::int32_t GFX_SPARK_SLOT_CAP = 3750;

void* GFX_CreateSparkFountain(OBJ_GameObject* owner);
// Makes the slots match the wanted count (capped); the live count never exceeds them.
void GFX_SparkFountain_Slots(GFX_SparkFountain* fountain);
void GFX_SparkFountain_Emit(GFX_SparkFountain* fountain, float dt);
// Moves the sparks by the frame time. Unless `vertices` is null (4 per live spark), writes each live
// spark n's streak into them: end A into vertex 4n, the width (x) and the colour's bits (y) into vertex
// 4n+1, end B into vertex 4n+2.
void GFX_SparkFountain_Step(GFX_SparkFountain* fountain, float dt, MATH_Vector* vertices);
int GFX_RenderSparkFountain(GFX_Effect* effect, void* data);
void GFX_FreeSparkFountain(GFX_Effect* effect, void* data);

// The ends of a streak from its last segment (A, B) stretched by k in a stretch mode, and its width.
struct GFX_StretchedStreak
{
    MATH_Vector a;
    MATH_Vector b;
    float width;
};
GFX_StretchedStreak GFX_StretchStreak(const MATH_Vector& a, const MATH_Vector& b, float k, int mode, float maxWidth);
