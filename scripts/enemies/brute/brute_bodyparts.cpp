// The Brute's body parts, duplicated from templates when it first fights: two feet and two knees of the
// foot model, the body and two forearms; the feet, forearms and the Brute itself become its attack zones.
// Also its waiting behaviour.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Brute
{
namespace
{
constexpr std::int32_t kAllGeometry = 255;

// One row per part: where its reference is stored, which template it is copied from, and the bone
// and offset handed to Brute_Foot::fn_Setup.
struct Part
{
    Var<ObjRef> variable;
    Var<ObjRef> from;
    std::int32_t channel; // the bone a foot or knee follows; -1 for the others
    MATH_Vector offset;
};
// The row number is passed to Brute_Foot::fn_Setup, so moving a foot or knee row changes the
// number that part receives: left foot 0, right foot 1, left knee 2, right knee 3.
constexpr Part kParts[] = {
    {mo_LeftFoot, mo_Foot_Template, 4, {0.2f, 0.0f, -0.5f}},
    {mo_RightFoot, mo_Foot_Template, 5, {-0.2f, 0.0f, -0.5f}},
    {mo_LeftKnee, mo_Knee_Template, 6, {0.2f, 0.0f, -1.8f}},
    {mo_RightKnee, mo_Knee_Template, 7, {-0.2f, 0.0f, -1.8f}},
    {mo_Body, mo_Body_Template, -1, {}},
    {mo_ForeArm_A, mo_ForeArm_Template, -1, {}},
    {mo_ForeArm_B, mo_ForeArm_Template, -1, {}},
};

struct Template
{
    Var<ObjRef> variable;
    const char* missing;
};
constexpr Template kTemplates[] = {
    {mo_Foot_Template, "Enemies::Brute : Foot template not set"},
    {mo_Knee_Template, "Enemies::Brute : Knee template not set"},
    {mo_Body_Template, "Enemies::Brute : Body template not set"},
    {mo_ForeArm_Template, "Enemies::Brute : ForeArm template not set"},
};
} // namespace

// Can be called again: parts that already exist are kept and only absent ones are duplicated,
// while the settings, the registration and the zone table are written anew.
void fn_BodyParts_Create(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const MATH_Vector gravity{0.0f, 0.0f, -50.0f};
    AI_Dyn_SetGravity(object, &gravity);
    AI_Col_ChangeZoneMaskA(object, 5, 2);
    AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    const std::int32_t cinematic = Get(self, mi_Cinematic_State);
    // States 1 and 2 mean that a cinematic holds the Brute; fn_Cinematic_Start disabled its
    // update, and enabling it here would break that hold.
    if (cinematic != 1 && cinematic != 2)
    {
        AI_Obj_SetUpdateDisabled(object, 0);
    }
    fn_Managers_Register(brute, 1);
    // Shifts the state timer by a random amount of up to 2.5, so Brutes created together do not
    // run through their states in step.
    Set(self, mf_State_Elapsed, Get(self, mf_State_Elapsed) + AI_Rand_Float(0.0f, 2.5f));
    // A missing template is only reported; the setup carries on with the others.
    for (const Template& t : kTemplates)
    {
        if (Get(self, t.variable) == kNoObject)
        {
            Diag_Hook(t.missing);
        }
    }
    const MATH_Vector here = PositionOf(brute);
    for (const Part& part : kParts)
    {
        if (Get(self, part.variable) != kNoObject)
        {
            continue;
        }
        OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(Get(self, part.from)), here, object);
        // A failed copy leaves the variable at kNoObject, so a later call tries that part again.
        if (!copy)
        {
            continue;
        }
        AI_Obj_SetWorldToMain(copy);
        Set(self, part.variable, RefOf(copy));
        // Feet and knees are bound to their bone at once. The body and forearms stay at the
        // Brute's position until BodyParts_FollowBones moves them.
        if (part.channel >= 0)
        {
            Brute_Foot::fn_Setup(RefOf(copy), brute, RefOf(AI_Ani_GetChannelObject(object, part.channel)),
                                 static_cast<std::int32_t>(&part - kParts), part.offset);
        }
    }
    // Must follow the duplication, since it copies the references stored there. Zones 0 and 1 are
    // the feet, 2 and 3 the forearms and 4 the Brute itself; knees and body are not attack zones.
    SetAt(self, mao_AttackZone, 0, Get(self, mo_LeftFoot));
    SetAt(self, mao_AttackZone, 1, Get(self, mo_RightFoot));
    SetAt(self, mao_AttackZone, 2, Get(self, mo_ForeArm_A));
    SetAt(self, mao_AttackZone, 3, Get(self, mo_ForeArm_B));
    SetAt(self, mao_AttackZone, 4, brute);
    // The hands are the bone objects of channels 11 and 12, the same ones the forearms follow.
    Set(self, mo_Hand_A, RefOf(AI_Ani_GetChannelObject(object, 11)));
    Set(self, mo_Hand_B, RefOf(AI_Ani_GetChannelObject(object, 12)));
    fn_Hand_InitOff(brute);
    for (std::int32_t zone = 0; zone < static_cast<std::int32_t>(kZones); ++zone)
    {
        SetAt(self, mai_AttackZone_State, zone, 2);
    }
    fn_AttackZone_Disarm(brute, -1);
}

// BehaviourWaits decides: when it answers true the track ends, otherwise it goes on to the next
// pass.
int bhv_Wait()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef me = RefOf(object);
    if (BehaviourWaits(me, self, object, "Brute::bhv_Wait: offline"))
    {
        return StopTrack();
    }
    return kGoOn;
}

} // namespace scripts::Brute
