// Single values of the player's block and of its surroundings, read for its behaviours and for other
// models.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kLinkedFigureKey = 0x330005EC;
constexpr std::uint32_t kLinkedPartnerKey = 0x130033FD;

// Scans the list in order and stops at the first match; an empty list gives false. Values read at
// run time can stand beside constants, as the loop actions do in fnb_IsFree.
bool QueriesIsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values)
{
    for (std::int32_t v : values)
    {
        if (value == v)
        {
            return true;
        }
    }
    return false;
}

// Keeps the output meaningful when the wanted object is null: the position then comes from the
// fallback, which both callers below set to the player's own object.
void PositionOr(OBJ_GameObject* object, OBJ_GameObject* fallback, MATH_Vector* out)
{
    AI_Obj_GetPosition(object ? object : fallback, out);
}
} // namespace

// The flag goes out twice, through the pointer and as the return value, so a caller may use
// either.
std::int32_t fnb_IsInitialised(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mb_InitDone);
    return *out;
}

void fnb_ActionDiffersFrom74(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_CurrentAction) != 74;
}

void fnb_IsOnSplashGround(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mb_MoveSetSpecial);
}

std::int32_t fni_GetInt1924(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_StrandSwingLevel);
    return *out;
}

// Takes nothing from the player's block: the answer is whatever object the key resolves to,
// refreshed on each call because the cache is static and outlives it.
void fno_GetLinkedFigure(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    static KeyCache<1> cache({{type::Object, kLinkedFigureKey}});
    cache.Refresh();
    *out = cache[0];
}

void fno_GetLinkedPartner(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    static KeyCache<1> cache({{type::Object, kLinkedPartnerKey}});
    cache.Refresh();
    *out = cache[0];
}

void fnb_IsOnCarrier(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    // A player without a father gives 0, and the null test must stay first because the flag test
    // needs an object.
    OBJ_GameObject* father = AI_Obj_GetFather(frame.object());
    *out = father && AI_Obj_TestExtendedBits(father, 1) != 0;
}

void fnb_IsAliveInFreeMode(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // These cases give 0 however much life is left, so a player with life 50 in action 44 does not
    // count. The life test below decides only for the rest.
    if (QueriesIsOneOf(Get(instance, mi_State), {state::Air, state::Dead}) || Get(instance, mi_CurrentAction) == 44)
    {
        *out = 0;
        return;
    }
    *out = Get(instance, mi_Life) > 0;
}

// Every condition must hold, and the input test comes first: when input is refused, the lists are
// not looked at. With input allowed and action 408 running, the answer is still 0.
void fnb_IsFree(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    std::int32_t input = 0;
    fn_IsInputAllowed(actor, &input);
    // The action is asked of the object here, not read from mi_CurrentAction. Three of the
    // excluded actions come from variables, so the set that blocks changes with the player's
    // current loop.
    const std::int32_t action = AI_Act_GetAction(frame.object());
    *out = input != 0 &&
           !QueriesIsOneOf(action, {408, 409, Get(instance, mi_LoopActionC), Get(instance, mi_LoopActionB),
                                    Get(instance, mi_LoopActionA)}) &&
           !QueriesIsOneOf(Get(instance, mi_State), {state::Air, state::Walling, state::Landing, 19, state::Dead}) &&
           !QueriesIsOneOf(Get(instance, mi_SubState), {1034, 1074, 1118});
}

void fnv_GetChannel1Pos(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    PositionOr(ObjectOf(Get(frame.instance(), mo_Channel1Object)), frame.object(), out);
}

void fnv_GetChannel3Pos(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    PositionOr(ObjectOf(Get(frame.instance(), mo_PelvisObject)), frame.object(), out);
}

} // namespace scripts::Talvan
