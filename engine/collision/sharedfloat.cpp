/*
 * Keeps one global float and puts it back to 0.5.
 */
#include "engine/collision/sharedfloat.h"

float COL_SharedFloat = 0.5f;

void COL_InitSharedFloat()
{
    COL_SharedFloat = 0.5f;
}
