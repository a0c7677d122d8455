/*
 * Defines the one shared flag, which starts out switched on.
 */
#include "engine/display/objectfeature.h"

std::int32_t DISP_ObjectFeatureFlag = 1;
