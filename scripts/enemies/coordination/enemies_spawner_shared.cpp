/*
 * Helpers shared by the spawner's code: resolved keys, flag changes, message matching and sending,
 * and the template count. The flags live in the instance, and MarkComplete goes through
 * ChangeFlags so that clearing and setting are one write. The keys sit in one static cache that
 * Keys() refreshes at each call, before a caller indexes it.
 */
#include "scripts/enemies/coordination/enemies_spawner_shared.h"

#include "engine/ai/aimessages.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_Spawner
{
namespace
{
// The cinematic model, whose objects hold up to 16 actor slots.
constexpr std::uint32_t kCinematicModelKey = 0x3200026E;
} // namespace

KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Function, kGenerateKey}, KeySpec{type::Function, kStopKey},
         KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, kGameStateKey},
         KeySpec{type::Object, VCR_Manager::kObjectKey}, KeySpec{type::Model, kCinematicModelKey}});
    keys.Refresh();
    return keys;
}

void ChangeFlags(AI_Instance* self, std::int32_t clear, std::int32_t set)
{
    // Clearing comes first, so a bit named in both masks ends up set.
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~clear) | set);
}

// Bits 0 to 15 of the word are the id and bits 16 to 23 an optional parameter: 0x50012 needs id
// 0x12 and i1 5, while 0x12 takes any i1.
bool MessageMatches(std::int32_t word, const AI_Message& message)
{
    const std::int32_t parameter = (word >> 16) & 0xFF;
    return (message.id & 0xFFFFFF) == (word & 0xFFFF) && (parameter == 0 || message.i1 == parameter);
}

void SendAfter(ObjRef receiver, AI_Message* message, float delay)
{
    if (delay == 0.0f)
    {
        AI_Msg_Send(ObjectOf(receiver), message);
    }
    else
    {
        AI_Msg_SendDelayed(ObjectOf(receiver), message, delay);
    }
}

void MarkComplete(AI_Instance* self)
{
    ChangeFlags(self, kStopped | 0x40 | 0x80, kComplete);
}

std::int32_t TemplateCount(ObjRef spawner)
{
    std::int32_t count = 0;
    fni_GetTemplateCount(spawner, &count, 0, static_cast<std::int32_t>(kActors));
    return count;
}

} // namespace scripts::Enemies_Spawner
