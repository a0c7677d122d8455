// The actor manager's walks over its active lists that touch the actors: the first actor colliding with
// another, and the hits and pushes that an object's volume sends to the actors inside it.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_damagezone.h"
#include "scripts/objects/io_hazard.h"
#include "scripts/objects/objects.h"

#include <bit>

namespace scripts::Actor_Manager
{
namespace
{
constexpr std::int32_t kHitParameter = 26855;
constexpr float kPushStrength = 9999.0f;
constexpr float kKillStrength = 10000.0f;
// Bits of the filter, which can be combined: 3 leaves out the main actor and those with misc flag
// 0x2, and 6 leaves out both misc kinds but not the main actor.
constexpr std::int32_t kSkipMainActor = 1;
constexpr std::int32_t kSkipMisc2 = 2;
constexpr std::int32_t kSkipMisc1 = 4;
constexpr std::int32_t kMiscPushable = 0x2;

// Calls the visit with every active entry of every list that accepts AI messages.
template <class Visit> void ForEachActive(const AI_Instance* self, Visit visit)
{
    for (std::int32_t type = 0; type < static_cast<std::int32_t>(kTypes); ++type)
    {
        // The count is read once per type, before the visits. A visit should not take actors off
        // the list: the last entry would move into a slot already passed and be missed.
        const std::int32_t count = CountOf(self, mai_ActiveCount, type);
        for (std::int32_t s = 0; s < count; ++s)
        {
            const ObjRef entry = GetAt(self, mao_ActiveActors, {s, type});
            OBJ_GameObject* actor = ObjectOf(entry);
            if (actor && (AI_Obj_GetControlFlags(actor) & kControlActive))
            {
                visit(entry, actor);
            }
        }
    }
}

// The hit of the volume's object on the actor: from the object's position towards the actor.
void SendHit(ObjRef manager, OBJ_GameObject* object, OBJ_GameObject* actor, float strength)
{
    AI_Message hit;
    // The reset has to come before the fields are filled, or it would wipe them.
    AI_Msg_Reset(&hit);
    // The sender is whatever the caller passes, not always the manager: the kill passes its zone.
    hit.sender = manager;
    hit.id = 1;
    hit.i1 = kHitParameter;
    AI_Obj_GetPosition(object, &hit.vec1);
    MATH_Vector at{};
    AI_Obj_GetPosition(actor, &at);
    // Uses the position just stored in vec1. From (0, 0, 0) to an actor at (3, 0, 4) the offset
    // has length 5, so vec2 becomes (0.6, 0, 0.8); the distance does not weaken the strength.
    const MATH_Vector towards{at.x - hit.vec1.x, at.y - hit.vec1.y, at.z - hit.vec1.z};
    AI_Vec_Normalize(&towards, &hit.vec2);
    hit.f1 = strength;
    AI_Msg_Send(actor, &hit);
}
} // namespace

void fn_FindTouchingActor(ObjRef manager, ObjRef* out, std::int32_t type, ObjRef actor, ObjRef excluded,
                          std::int32_t fullTest)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    OBJ_GameObject* toucher = ObjectOf(actor);
    // Tested before the count is read, because the type is used as an index; a bad type is
    // reported with the same text as a null actor.
    const bool typeInBound = type >= 0 && type < static_cast<std::int32_t>(kTypes);
    if (!toucher || !typeInBound)
    {
        Diag_Hook("Cannot check for a NULL actor");
        return;
    }
    const std::int32_t count = CountOf(self, mai_ActiveCount, type);
    for (std::int32_t s = 0; s < count; ++s)
    {
        const ObjRef entry = GetAt(self, mao_ActiveActors, {s, type});
        OBJ_GameObject* other = ObjectOf(entry);
        if (!other || !(AI_Obj_GetControlFlags(other) & kControlActive) || entry == excluded)
        {
            continue;
        }
        // The full test includes the pair-table check, so a pair which that table rules out can
        // still count as touching when the flag is 0.
        const std::int32_t touching =
            fullTest ? AI_Col_TestObjects(toucher, other) : AI_Col_TestObjectsNoPairCheck(toucher, other);
        // The first match in slot order ends the walk; it need not be the nearest one.
        if (touching)
        {
            *out = entry;
            return;
        }
    }
}

void fn_SendHitToActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef object, std::int32_t filter)
{
    Procedure frame(manager, kModel);
    OBJ_GameObject* volume = ObjectOf(object);
    const OBJ_GameObject* main = AI_Glob_GetObject(0);
    std::int32_t sent = 0;
    ForEachActive(frame.instance(),
                  [&](ObjRef entry, OBJ_GameObject* actor)
                  {
                      const std::int32_t misc = AI_Obj_GetMiscFlags(actor);
                      // A set filter bit can only exclude, so a filter of 0 leaves the volume as
                      // the sole condition. The volume test stands last and is skipped for actors
                      // already ruled out.
                      if (((filter & kSkipMainActor) && actor == main) || ((filter & kSkipMisc2) && (misc & 0x2)) ||
                          ((filter & kSkipMisc1) && (misc & 0x1)) || !AI_Col_IsObjectInBV(volume, actor))
                      {
                          return;
                      }
                      // A new message for each actor, since the builder is given the entry and may
                      // fill it differently for each.
                      AI_Message hurt{};
                      IO_Hazard::fn_BuildHurtMessage(object, &hurt, entry);
                      AI_Msg_Send(actor, &hurt);
                      ++sent;
                  });
    *out = sent;
}

namespace
{
// Hits every active actor with misc flag 0x2 inside the volume from it, the sender and strength given;
// whether any was.
bool HitMiscTwoInVolume(const AI_Instance* self, OBJ_GameObject* volume, ObjRef sender, float strength)
{
    // Only records that somebody was hit; the walk does not stop there, so everyone inside is
    // reached.
    bool hit = false;
    ForEachActive(self,
                  [&](ObjRef, OBJ_GameObject* actor)
                  {
                      if ((AI_Obj_GetMiscFlags(actor) & kMiscPushable) && AI_Col_IsObjectInBV(volume, actor))
                      {
                          SendHit(sender, volume, actor, strength);
                          hit = true;
                      }
                  });
    return hit;
}
} // namespace

// The manager signs these hits as sender, while their origin and direction come from the object.
void fn_PushActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef object)
{
    Procedure frame(manager, kModel);
    *out = HitMiscTwoInVolume(frame.instance(), ObjectOf(object), frame.self(), kPushStrength) ? 1 : 0;
}

// Shares the walk with the push, so only actors with misc flag 0x2 can be killed here; it differs
// in the strength and in naming the zone as sender.
void fn_KillActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef zone)
{
    Procedure frame(manager, kModel);
    *out = HitMiscTwoInVolume(frame.instance(), ObjectOf(zone), zone, kKillStrength) ? 1 : 0;
}

void fn_SendTrapHitToActorsInVolume(ObjRef manager, std::int32_t* out, ObjRef object)
{
    Procedure frame(manager, kModel);
    OBJ_GameObject* volume = ObjectOf(object);
    // Read once before the walk, so each actor is hit equally hard. The bits are reinterpreted,
    // not converted: 0x42C80000 becomes 100.0, where a plain cast would give about 1.12 billion.
    std::int32_t strengthBits = 0;
    objects::fni_GetFirstInt(object, &strengthBits);
    // The trap keeps its strength as a float; its 32 bits travel through the int.
    const float strength = std::bit_cast<float>(strengthBits);
    std::int32_t hit = 0;
    ForEachActive(frame.instance(),
                  [&](ObjRef entry, OBJ_GameObject* actor)
                  {
                      // Starts at 0 for each actor, so an answer for one does not carry over to
                      // the next. Unlike the push and the kill, no misc flag is required: the
                      // trap's own rule decides who is left out.
                      std::int32_t spared = 0;
                      IO_DamageZone::fn_IsSpared(object, &spared, entry);
                      if (!spared && AI_Col_IsObjectInBV(volume, actor))
                      {
                          SendHit(frame.self(), volume, actor, strength);
                          hit = 1;
                      }
                  });
    *out = hit;
}

} // namespace scripts::Actor_Manager
