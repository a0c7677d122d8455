// stand-in: see renderrecord.h.
#include "engine/modifiers/renderrecord.h"

MDF_RenderRecord* MDF_RenderRecords;
