// stand-in: the scalar maths natives are not built yet; only the tolerance that their near-zero tests
// compare against is here.
#pragma once

// 0.0001 at load; scripts may replace it.
extern float AI_Math_Tolerance;
