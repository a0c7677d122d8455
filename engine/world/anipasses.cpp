#include "engine/world/anipasses.h"

#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "engine/display/lightowner.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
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

// The skinned parts are lit from the object's per-frame light record, or from the record of the object whose
// channels it shares; the handle follows the object the record came from.
void TakeSharedDisplayData(OBJ_GameObject* object, ANI_AnimData* animation)
{
    OBJ_GameObject* from = nullptr;
    DISP_Light_UpdateOwner(object, &from);
    void* held = nullptr;
    LOA_GetHandleAddress(animation->sharedDisplayHandle, &held);
    if (!from || held != from)
    {
        LOA_ReleaseHandle(animation->sharedDisplayHandle);
        animation->sharedDisplayHandle = from ? LOA_GetHandleFromAddress(from) : nullptr;
    }
    animation->sharedDisplayFrame = DISP_FrameCounter();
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
    DISP_DisplayContext* context = DISP_CurrentContext;
    // The owner names the skeleton only while its channels draw: whatever is drawn after it (in this frame or
    // the next, when the object may be gone) must not light itself from this object's record.
    OBJ_GameObject* const outerOwner = context ? context->animatedOwner : nullptr;
    if (context)
    {
        context->animatedOwner = object;
        context->channelDrawing = object->extended && object->extended->renderRecord;
        if (animation->skinFlags & ANI_SKIN_FLAG)
        {
            TakeSharedDisplayData(object, animation);
        }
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
    if (context)
    {
        context->animatedOwner = outerOwner;
        context->channelDrawing = false;
    }
}
