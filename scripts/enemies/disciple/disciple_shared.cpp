/*
 * Resolves the keys the Disciple's procedures need and answers small questions built on them.
 * Questions about the combat manager or cinematics take their receiver from the key cache, call a
 * procedure that answers through an out parameter, and turn that answer into a bool. Each such
 * answer starts at 0, so a procedure that writes nothing counts as a no. The other helpers shift a
 * sample history, compare or derive vectors, and place an item in a hand.
 */
#include "scripts/enemies/disciple/disciple_shared.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/disciple/disciple_vars.h"

namespace scripts::Disciple
{

// The entries must stand in the order of KeyIndex, since callers look them up by position: the
// weapon model is entry 10 in both lists. A new key therefore goes in at the same place in the
// enum and here.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Enemies_FightManager::kObjectKey},
         KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Model, Enemies_CinematicLink::kModelKey},
         KeySpec{type::Function, kUpdateKey}, KeySpec{type::Function, kMotionKey},
         KeySpec{type::Function, kCinematicKey}, KeySpec{type::SoundEvent, 0xf0170108},
         KeySpec{type::SoundEvent, 0xf03c0009}, KeySpec{type::Object, DialogManager::kObjectKey},
         KeySpec{type::Model, Weapon::kModelKey},
         // An attacker of this model hurts for the main actor.
         KeySpec{type::Model, 0x057ccbb2}, KeySpec{type::Object, Actor_Manager::kObjectKey},
         KeySpec{type::Object, kGameStateKey},
         // Take the Disciple's notices and its impact messages.
         KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, FX_Manager::kObjectKey},
         // A body of the first is never hurt by the body zone, one of the
         // second takes the kill value.
         KeySpec{type::Model, 0x32002A41}, KeySpec{type::Model, 0x0800146E},
         // What the Disciple holds and forgets by model: its spawner, its body
         // copy and gore piece, its impact effect.
         KeySpec{type::Model, Enemies_Spawner::kModelKey}, KeySpec{type::Model, 0x13015B58},
         KeySpec{type::Model, 0x1301409F}});
    // The cache is constructed once but refreshed on every call, so callers should go through
    // Keys() each time rather than keep a key for later.
    keys.Refresh();
    return keys;
}

bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable)
{
    const std::uint32_t f = Get(self, variable);
    // The zero test comes first, because an empty variable could otherwise match a track that runs
    // no function.
    return f != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == f;
}

bool RunsModel(ObjRef object, KeyIndex model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(Keys()[model]);
    return m && AI_Inst_IsModel(ObjectOf(object), m) != 0;
}

bool CinematicRunning()
{
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &running);
    return running != 0;
}

bool IsOpponent(const AI_Instance* self, ObjRef other)
{
    return common::IsOpponent(Keys()[kCombatManager], Get(self, mi_AlliedType), other);
}

bool SlowMotionOwnedByPlayer()
{
    std::int32_t owned = 0;
    Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Keys()[kCombatManager], &owned);
    return owned != 0;
}

bool MainActorSpecialMode()
{
    std::int32_t on = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &on);
    return on != 0;
}

// Compares exactly, without a tolerance: 1.0 and 1.0001 differ, and a vector with a NaN component
// does not even equal itself.
bool Same(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// For a history of a, b, c and a sample d, the history becomes b, c, d and the result is b + c +
// d. The result is a sum, so a caller wanting the mean divides by the count. The history needs at
// least one entry, or last would be -1.
MATH_Vector AddSample(AI_Instance* self, Array<MATH_Vector> history, const MATH_Vector& sample)
{
    const auto last = static_cast<std::int32_t>(history.count) - 1;
    MATH_Vector sum = sample;
    // Runs upward so that each entry is read before the next pass overwrites it; running downward
    // would spread the last entry over the whole history.
    for (std::int32_t i = 0; i < last; ++i)
    {
        const MATH_Vector moved = GetAt(self, history, i + 1);
        SetAt(self, history, i, moved);
        sum = COL_Add(sum, moved);
    }
    SetAt(self, history, last, sample);
    return sum;
}

// A sight of (0, 1, 0) gives (1, 0, 0). The result is not normalized: it shortens as the sight
// tilts, and is zero for a vertical one.
MATH_Vector SideOf(const MATH_Vector& sight)
{
    return COL_Cross(sight, MATH_Vector{0.0f, 0.0f, 1.0f});
}

bool Answers(void (*test)(ObjRef, std::int32_t*), ObjRef me)
{
    std::int32_t out = 0;
    test(me, &out);
    return out != 0;
}

bool Answers(void (*test)(ObjRef, std::int32_t*, std::int32_t), ObjRef me, std::int32_t value)
{
    std::int32_t out = 0;
    test(me, &out, value);
    return out != 0;
}

void PlaceInHand(OBJ_GameObject* item, OBJ_GameObject* hand, const MATH_Vector& offset)
{
    AI_Obj_SetPositionFromObject(item, hand);
    AI_Obj_AttachToFather(item, hand);
    // Local placement is relative to the father, so the attachment has to come first for the
    // origin and axes to be those of the hand.
    AI_Obj_SetLocalPlacement(item, MATH_Vector{}, MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{0.0f, 1.0f, 0.0f},
                             MATH_Vector{0.0f, 0.0f, 1.0f});
    AI_Obj_DetachFromFather(item);
    AI_Obj_TranslateLocal(item, offset);
    AI_Obj_AttachToFather(item, hand);
}

} // namespace scripts::Disciple
