/*
 * Reports to the diagnostic hook that it ran, touches no object and returns kGoOn.
 */
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{

int bhv_DiagOnly()
{
    Diag_Hook("objects: a function that does nothing ran");
    return kGoOn;
}

} // namespace scripts::objects
