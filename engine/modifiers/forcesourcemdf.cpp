// stand-in: see forcesourcemdf.h.
#include "engine/modifiers/forcesourcemdf.h"

#include "engine/modifiers/modifiertypes.h"

ForceSource* MDF_GetForceSource(const MDF_Modifier* modifier)
{
    if (!modifier || !modifier->type || modifier->type->id != MDF_TYPE_FORCE_SOURCE || !modifier->data)
    {
        return nullptr;
    }
    return static_cast<const MDF_ForceSourceData*>(modifier->data)->source;
}
