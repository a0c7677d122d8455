/*
 * Passes finite floats and refuses NaN and infinities; the caller's flag remembers a refusal,
 * which limits the diagnostics.
 */
#include "engine/ai/aifinite.h"

#include "engine/ai/aistack.h"

#include <cmath>

bool AI_AcceptFinite(float value, bool& refusing, const char* native)
{
    if (std::isfinite(value))
    {
        refusing = false;
        return true;
    }
    if (!refusing)
    {
        AI_Diagnostic("%s: a value that is not finite keeps the previous one", native);
    }
    refusing = true;
    return false;
}
