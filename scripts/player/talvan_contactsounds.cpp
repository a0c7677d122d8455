// The sounds of the object the player is in contact with: its start, loop and stop sound events, read from
// its block (0 for an object without one long enough), played while the player pushes it.
#include "engine/ai/natives/aisound.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// The getters below find their row by the name in the first column, so a name changed here must be
// changed there as well.
constexpr CrossRow kReads[] = {
    {"ContactStopSound", "MovableObject", 204, type::Int, "Talvan::fn_GetContactStopSound"},
    {"ContactStartSound", "MovableObject", 224, type::Int, "Talvan::fn_GetContactStartSound"},
    {"ContactLoopSound", "MovableObject", 364, type::Int, "Talvan::fn_GetContactLoopSound"},
};
constexpr std::int32_t kContactsoundsSoundGroup = 2;
// The value of mi_PushPullType that both the start and the stop require; with another value
// neither function plays a sound.
constexpr std::int32_t kPushing = 1;
} // namespace

void fn_GetContactStartSound(ObjRef object, std::uint32_t* out)
{
    *out = Get(InstanceOf(object), CrossOf<std::uint32_t>(kReads, "ContactStartSound"));
}

void fn_GetContactLoopSound(ObjRef object, std::uint32_t* out)
{
    *out = Get(InstanceOf(object), CrossOf<std::uint32_t>(kReads, "ContactLoopSound"));
}

void fn_GetContactStopSound(ObjRef object, std::uint32_t* out)
{
    *out = Get(InstanceOf(object), CrossOf<std::uint32_t>(kReads, "ContactStopSound"));
}

// Plays the start sound once and the loop with it. The call does nothing while the loop stored by
// an earlier call is still playing, so repeated calls during one push do not pile up loops.
void fn_StartContactSounds(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance || SNDG_IsSoundPlaying(Get(instance, mi_ContactLoopSound)) ||
        Get(instance, mi_PushPullType) != kPushing)
    {
        return;
    }
    const ObjRef contact = Get(instance, mo_HangObject);
    std::uint32_t start = 0;
    std::uint32_t loop = 0;
    fn_GetContactStartSound(contact, &start);
    fn_GetContactLoopSound(contact, &loop);
    if (start != 0)
    {
        AI_Snd_PlayEvent(frame.object(), kContactsoundsSoundGroup, start);
    }
    if (loop != 0)
    {
        // Only the loop is kept by its handle, because the check at the top of this function asks
        // whether that very sound is still playing.
        Set(instance, mi_ContactLoopSound, AI_Snd_PlayEventTracked(frame.object(), kContactsoundsSoundGroup, loop));
    }
}

void fn_StopContactSounds(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const ObjRef contact = Get(instance, mo_HangObject);
    // The contact must still resolve to an object here, since the stop sound is read from that
    // object's block.
    if (Get(instance, mi_PushPullType) != kPushing || ObjectOf(contact) == nullptr)
    {
        return;
    }
    std::uint32_t stop = 0;
    fn_GetContactStopSound(contact, &stop);
    if (stop != 0)
    {
        AI_Snd_PlayEventTracked(frame.object(), kContactsoundsSoundGroup, stop);
        // Clearing the handle makes the playing check in fn_StartContactSounds forget the old
        // loop. A contact whose stop sound is 0 leaves the handle as it is.
        Set(instance, mi_ContactLoopSound, kNoSound);
    }
}

} // namespace scripts::Talvan
