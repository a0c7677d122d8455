/*
 * Holds the tracks that get a Pouncer going and feed it messages. Set-up prepares the body, keeps
 * the objects of two animation channels, scales the life limits by difficulty and fills the life;
 * start takes the main actor as target and switches to lurking. The message track senses first,
 * then takes the messages, then occupies the grid. All three work on the current object and
 * instance and return kGoOn.
 */
#include "scripts/enemies/pouncer/pouncer_tracks.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/common/common_messages.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/pouncer/pouncer_attacks.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_grid.h"
#include "scripts/enemies/pouncer/pouncer_hurt.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kSetUpStateByte = 48;
constexpr std::uint32_t kSetUpDynamicsFlags = 0x40000004;
constexpr std::int32_t kWaitForMessage = 0x4000;
constexpr float kSecondSpeedLimit = 20.0f;
constexpr std::int32_t kTracksBodyChannel = 3;
constexpr std::int32_t kTracksArmourChannel = 30;

enum TracksKeyIndex
{
    kTracksGlobal,
    kTracksKeyCount,
};

KeyCache<kTracksKeyCount>& TracksKeys()
{
    // The specs must stand in the order of TracksKeyIndex, because the keys are looked up by those
    // values. The cache is built once but refreshed on every call, so fetch a key through here
    // each time.
    static KeyCache<kTracksKeyCount> keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    return keys;
}

// Scaled by the level's factor, rounded to the nearest integer with halves to the even one (the
// machine's conversion): 10 becomes 8 at level 0 and 18 at level 3.
std::int32_t Scaled(std::int32_t value, float factor)
{
    return AI_RoundToInt(static_cast<float>(value) * factor);
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef me = RefOf(object);
    fn_Sense(me);
    common::Messages_Take({fnm_Hurt, fnm_AnimEvent, fnm_Life, mi_Flags, kFlagDeactivated, kFlagsOffline}, object,
                          AI_CurInstance);
    fn_Grid_Occupy(me);
    return kGoOn;
}

int bhv_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    common::Body_InitDynamics(object, kSetUpStateByte, kSetUpDynamicsFlags);
    AI_Obj_ChangeExtendedBits(object, 0, kWaitForMessage);
    AI_Dyn_SetSecondLimit(object, kSecondSpeedLimit);
    OBJ_GameObject* body = AI_Ani_GetChannelObject(object, kTracksBodyChannel);
    Set(self, mo_Channel3, RefOf(body));
    Set(self, mo_Channel30, RefOf(AI_Ani_GetChannelObject(object, kTracksArmourChannel)));
    fn_SetMode(me, 0);
    MATH_Vector here{};
    AI_Obj_GetPosition(object, &here);
    Set(self, mv_GroundPoint, here);
    // The channel may have no object, so the body is tested before it is used.
    if (body)
    {
        AI_Vis_MakeUnique(body);
    }
    // Level 1 holds if the call below writes nothing.
    std::int32_t level = 1;
    Global::fni_GetDifficulty(TracksKeys()[kTracksGlobal], &level);
    // A level without a factor leaves both limits as they are. Otherwise each result replaces the
    // value it was computed from, so running set-up twice on one instance would scale the scaled
    // numbers again.
    if (const auto factor = common::DifficultyFactor(level))
    {
        Set(self, mi_MaxHP, Scaled(Get(self, mi_MaxHP), *factor));
        Set(self, mi_WeakHP, Scaled(Get(self, mi_WeakHP), *factor));
    }
    // This has to follow the scaling, so that the life is filled to the scaled maximum.
    fn_RestoreHP(me);
    return kGoOn;
}

int bhv_Start()
{
    // The main actor is resolved to an object first, so the reference kept is that of the object
    // found at this moment.
    Set(AI_CurInstance, mo_Target, RefOf(ObjectOf(kMainActor)));
    SwitchTo(Behaviour::Lurk);
    return kGoOn;
}

} // namespace scripts::Pouncer
