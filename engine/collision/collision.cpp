// stand-in: see collision.h.
#include "engine/collision/collision.h"

#include "engine/base/vec3.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

// An empty list of networks.
struct WAY_NetworkList
{
    std::uint32_t count;
};

// The position is not used: the result is a new zeroed list with a count of 0, to be given back
// through WAY_FreeNetworkList.
void* WAY_LoadNetworkList(std::uint32_t position)
{
    return OBJ_AllocZeroed(sizeof(WAY_NetworkList));
}

void WAY_ActivateNetworks(WAY_NetworkList* list, WOR_World* world) {}

void WAY_ResetNetwork(WAY_NetworkList* list) {}

// Accepts null. The address is forgotten before the block is freed.
void WAY_FreeNetworkList(WAY_NetworkList* list)
{
    if (list)
    {
        LOA_ForgetAddress(list);
        MEM_Free(list);
    }
}
