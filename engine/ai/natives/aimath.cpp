// stand-in: see aimath.h.
#include "engine/ai/natives/aimath.h"

float AI_Math_Tolerance = 0.0001f;
