/*
 * Gives scripts a shared function that answers 0 for whatever object it gets.
 */
#include "scripts/objects/objects.h"

namespace scripts::objects
{

void fni_ReturnZero(ObjRef, std::int32_t* out)
{
    *out = 0;
}

} // namespace scripts::objects
