#include "engine/world/anipasses.h"

#include "engine/display/display.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/passjournal.h"

namespace
{
constexpr std::uint8_t kFullyShown = 255;

bool Drawable(const OBJ_GameObject* channel)
{
    return (channel->identityFlags & OBJ_ID_VISUAL) && channel->base && channel->base->visual &&
           !(channel->secondFlags & OBJ_SF_HIDDEN);
}

void Draw(OBJ_GameObject* channel, bool events)
{
    ENG_Journal_Note("DISP_RenderObject");
    DISP_RenderObjectRaising(channel, events);
}
} // namespace

void ANI_DisplaySkeleton(OBJ_GameObject* object)
{
    ANI_DisplaySkeletonRaising(object, true);
}

void ANI_DisplaySkeletonRaising(OBJ_GameObject* object, bool events)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    if (DISP_CurrentContext)
    {
        DISP_CurrentContext->animatedOwner = object;
    }
    if (animation->skinFlags & ANI_SKIN_FLAG)
    {
        animation->sharedDisplayFrame = DISP_FrameCounter();
    }
    const OBJ_BoneArray* bones = object->base->bones;
    const std::uint32_t count = ANI_PosedChannelCount(object);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
        if (!channel)
        {
            continue;
        }
        channel->fadeLevel = kFullyShown;
        const OBJ_BoneArray* own = channel->base ? channel->base->bones : nullptr;
        if ((channel->identityFlags & OBJ_ID_BONE_ARRAY) && own && own->count > 1)
        {
            // Skinned over the bones it links to: drawn where the object stands.
            *channel->matrices = *object->matrices;
            if (Drawable(channel))
            {
                Draw(channel, events);
            }
            continue;
        }
        if (!(object->secondFlags & OBJ_SF_FILED) || (channel->secondFlags & OBJ_SF_HIDDEN))
        {
            continue;
        }
        MATH_Matrix placed;
        const bool boneMatrices = bones && i < bones->count && !(object->identityFlags & OBJ_ID_BONE_LINKS);
        ANI_ComputeChannelMatrix(channel, object,
                                 boneMatrices ? static_cast<MATH_Matrix*>(bones->entries) + i : &placed, true);
        if (Drawable(channel))
        {
            Draw(channel, events);
        }
    }
}
