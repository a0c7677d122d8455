// stand-in: see animation.h.
#include "engine/world/animation.h"

#include "engine/world/aniplayer.h"

#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr std::uint8_t kControllerBit = 0x10;

void* NewController()
{
    void* controller = MEM_GetDefaultAllocator()->MallocOrThrow(32);
    std::memset(controller, 0, 32);
    return controller;
}
} // namespace

ANI_AnimData* ANI_Create(OBJ_GameObject* object)
{
    auto* animation =
        static_cast<ANI_AnimData*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_AnimData)));
    std::memset(animation, 0, sizeof *animation);
    animation->layerCount = object && (object->identityFlags & OBJ_ID_EIGHT_LAYERS) ? 8 : 1;
    return animation;
}

void ANI_Free(ANI_AnimData* animation, int yield)
{
    if (animation)
    {
        for (ANI_Player*& player : animation->players)
        {
            if (player != ANI_NO_PLAYER)
            {
                ANI_FreePlayer(player, !animation->actionKit);
            }
            player = nullptr;
        }
        ANI_FreeLayeredController(animation);
        for (std::uint32_t i = 0; i < animation->channelVisualCount; ++i)
        {
            OBJ_FreeVisual(animation->channelVisuals[i]);
        }
        MEM_Free(animation->channelVisuals);
        MEM_Free(animation);
    }
}

ANI_AnimData* ANI_Copy(const ANI_AnimData* source)
{
    auto* animation =
        static_cast<ANI_AnimData*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ANI_AnimData)));
    std::memcpy(animation, source, sizeof *animation);
    // Channel visuals belong to the source's channels.
    animation->channelVisualCount = 0;
    animation->channelVisuals = nullptr;
    // Players belong to the source; the duplicate makes its own when it plays.
    for (ANI_Player*& player : animation->players)
    {
        player = nullptr;
    }
    if (source->controller)
    {
        animation->controller = NewController();
    }
    return animation;
}

void ANI_CreateLayeredController(ANI_AnimData* animation)
{
    if (!animation->controller)
    {
        animation->controller = NewController();
        animation->flags[1] |= kControllerBit;
    }
}

void ANI_FreeLayeredController(ANI_AnimData* animation)
{
    MEM_Free(animation->controller);
    animation->controller = nullptr;
    animation->flags[1] &= static_cast<std::uint8_t>(~kControllerBit);
}

void ANI_SetLayerCount(ANI_AnimData* animation, bool eight)
{
    animation->layerCount = eight ? 8 : 1;
    for (ANI_Player* player : animation->players)
    {
        if (player && player != ANI_NO_PLAYER)
        {
            ANI_ResizeLayers(&player->controller, eight, !animation->actionKit);
        }
    }
}

void ANI_ResolveTrackLists(ANI_AnimData* animation) {}

void ANI_CarryReferenceToWorld(OBJ_GameObject* object) {}

void ANI_RebaseReference(OBJ_GameObject* object, int position, int rotation) {}

void ACT_SetAction(OBJ_GameObject* object, int action, int force, int transition) {}

void ANI_SetUpChannelsOnce(OBJ_GameObject* object) {}

void OBJ_RefreshBoneLinks(OBJ_GameObject* object) {}
