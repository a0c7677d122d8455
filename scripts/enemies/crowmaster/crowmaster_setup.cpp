// The CrowMaster's first set-up (mode 1): its body and collision, its grid cell, its health by difficulty,
// its skeleton channels, a clean hurt record and its two update tracks.
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
// The value written into the grid cell the actor stands on; the set-up also compares with it to
// see whether the cell is marked already.
constexpr std::int32_t kActorMark = 32;
constexpr std::int32_t kTouchable = 2;
constexpr std::int32_t kSavedCellMark = 255;

// One line of the table ReadChannels walks: the skeleton channel to ask for, the variable that
// receives it and the message reported when the skeleton lacks it.
struct Channel
{
    std::int32_t id;
    Var<ObjRef> variable;
    const char* missing;
};

// Multiplies the maximum health and the event threshold by the same factor, so the threshold keeps
// its share of the maximum. The results overwrite their inputs, so a second call would scale them
// again.
void ScaleHealthByDifficulty(AI_Instance* self)
{
    // Stands if the global's call writes no level.
    std::int32_t level = 1;
    Global::fni_GetDifficulty(Keys()[kGlobal], &level);
    const auto scale = common::DifficultyFactor(level);
    // A level without a factor leaves both values as the data gave them.
    if (!scale)
    {
        return;
    }
    const float factor = *scale;
    for (Var<std::int32_t> v : {mi_HP_Max, mi_HP_Event_Threshold})
    {
        // Rounded to a whole number: a factor of 1.5 would turn 250 into 375.
        Set(self, v, AI_RoundToInt(static_cast<float>(Get(self, v)) * factor));
    }
}

// Needs the fight mode and the skirt template to be in their variables already, since both decide
// what is read.
void ReadChannels(AI_Instance* self, OBJ_GameObject* object)
{
    // The robe's channel depends on the fight: 2 in the fight of mode 32, otherwise 3, the same
    // channel as the pelvis.
    const Channel channels[] = {
        {30, mo_Channel30, "Head Channel not set"},
        {3, mo_Bone_Pelvis, "Channel not in the shape set for the pelvis"},
        {40, mo_Weapon_Hand, "Channel not in the shape set for the spine"},
        {29, mo_Channel_Neck, "Channel not in the shape set for the neck"},
        {8, mo_Weapon_SecondHolder, "Channel not in the shape set for the left hand"},
        {Get(self, mi_Info_FightMode) == kFightLevels ? 2 : 3, mo_Channel_Robe,
         "Channel not in the shape set for the Robe"},
    };
    for (const Channel& c : channels)
    {
        OBJ_GameObject* channel = AI_Ani_GetChannelObject(object, c.id);
        if (!channel)
        {
            Diag_Hook(c.missing);
        }
        // Written even when the channel is missing, so no older reference stays behind after the
        // report.
        Set(self, c.variable, RefOf(channel));
    }
    // The skirt is optional: without one the cloth root is neither set nor reported.
    OBJ_GameObject* skirt = ObjectOf(Get(self, mo_Clothing_Skirt_Template));
    if (skirt)
    {
        Set(self, mo_Cloth_Root, RefOf(AI_Ani_GetChannelObject(skirt, 3)));
        if (Get(self, mo_Cloth_Root) == kNoObject)
        {
            Diag_Hook("Channel not in the shape set for the cloth root");
        }
    }
}

// Resets only the fields listed here; others of the hurt record, such as mi_Hurt_Flags and
// mo_Hurt_Attacker, keep their values.
void ClearHurt(AI_Instance* self)
{
    for (Var<std::int32_t> v : {mi_Hurt_Type, mi_Hurt_Param4, mi_Hurt_Strength, mi_Hurt_Zone, mi_Hurt_Param19})
    {
        Set(self, v, 0);
    }
    Set(self, mv_Hurt_Position, MATH_Vector{});
    Set(self, mv_Hurt_Direction, MATH_Vector{});
    Set(self, mf_Hurt_Damage, 0.0f);
}

// An update track whose function the registry does not hold is left as it is.
void PutTrack(int track, AI_Function* function)
{
    if (function)
    {
        AI_Flow_SwitchTrack(track, function);
    }
}
} // namespace

void fn_Setup_Init(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const MATH_Vector still{};
    AI_Dyn_SetAuxValue2(object, 0.5f);
    AI_Dyn_SetGravity(object, &still);
    AI_Dyn_SetSpeed(object, &still);
    common::Body_OnlineCollision(object, Get(self, mi_AlliedType));
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_ChangeMiscFlags(object, kTouchable, 0);
    Set(self, mv_StartPosition, PositionOf(actor));
    // The grid steps use the navigation position, not the actor's position read just above, so it
    // must be filled in before this set-up runs.
    const MATH_Vector at = Get(self, mv_Nav_Position);
    // The marking flag is raised only when this call wrote the mark; a cell that already holds 32
    // leaves the flag as it was.
    if (AI_Grid_GetCellAtPoint(&at) != kActorMark)
    {
        AI_Grid_SetCellAtPoint(&at, kActorMark);
        Set(self, mb_Grid_Marking, 1);
    }
    Set(self, mi_Word2548, kSavedCellMark);
    // Read after the marking, so this is the cell's value with the mark in place, not what it held
    // before.
    Set(self, mi_GridCell, AI_Grid_GetCellAtPoint(&at));
    fn_Grid_OccupyCell(actor);
    ScaleHealthByDifficulty(self);
    if (Get(self, mi_HP_Max) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
    // Must follow the scaling, or the actor would start with health that does not match its scaled
    // maximum. A maximum of 0 is reported but does not stop the set-up.
    Set(self, mi_HP, Get(self, mi_HP_Max));
    ReadChannels(self, object);
    ClearHurt(self);
    // The tracks come last, once the health, channels and hurt record they may read are in place.
    PutTrack(0, Keys().Function(kFrameFn));
    PutTrack(4, Keys().Function(kLookFn));
}

} // namespace scripts::CrowMaster
