/*
 * Turns one footstep into two effects: an impact sent through the camera and the effects manager,
 * then dust entries on the bone that hit the ground. The impact goes out first and does not depend
 * on the bone, so a step with an unknown type still sends it. The actor's own variables supply the
 * mode, the bones and the generators.
 */
#include "scripts/enemies/pursuer/morvek_fx.h"

#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/common/common_footstep.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek_FX
{
namespace
{
using Morvek::kModelKey;
using Morvek::kStatedRows;

// In the final boss mode its quiet actions are 116 to 130, else 28 to 48.
constexpr common::ImpactTable kFinalBossSteps{116, 130, "Morvek_FX::fn_FootStep : Camera object is NULL"};
constexpr common::ImpactTable kPursuitSteps{28, 48, "Morvek_FX::fn_FootStep : Camera object is NULL"};
// The step generators in the family's table order.
constexpr std::array<Var<ObjRef>, 13> kGenerators = {
    VarOf<ObjRef>(kStatedRows, "mo_FX_Step_1424"), VarOf<ObjRef>(kStatedRows, "mo_FX_Step_1428"),
    VarOf<ObjRef>(kStatedRows, "mo_FX_Step_1588"), VarOf<ObjRef>(kStatedRows, "mo_FX_Step_1656"),
    VarOf<ObjRef>(kStatedRows, "mo_FX_Step_1740"), VarOf<ObjRef>(kStatedRows, "mo_FX_Step_1744"),
    VarOf<ObjRef>(kStatedRows, "mo_FX_Step_1824"), VarOf<ObjRef>(kStatedRows, "mo_FX_Step_2256"),
    VarOf<ObjRef>(kStatedRows, "mo_FX_Step_2416"), VarOf<ObjRef>(kStatedRows, "mo_FX_Step_2508"),
    VarOf<ObjRef>(kStatedRows, "mo_FX_Step_2512"), VarOf<ObjRef>(kStatedRows, "mo_FX_Step_2572"),
    VarOf<ObjRef>(kStatedRows, "mo_FX_Step_2576")};
// The order is fixed: fn_FootStep takes the camera from cache[0] and the effects manager from
// cache[1].
const KeySpec kKeys[] = {{40, Camera::kObjectKey}, {40, FX_Manager::kObjectKey}};

// Sets known to false for a type without a bone; the returned variable is then empty and must not
// be read.
Var<ObjRef> BoneOf(std::int32_t stepType, bool* known)
{
    *known = true;
    switch (stepType)
    {
    case 3:
        return VarOf<ObjRef>(kStatedRows, "mo_Bone_LeftFoot");
    case 4:
        return VarOf<ObjRef>(kStatedRows, "mo_Bone_RightFoot");
    case 12:
        return VarOf<ObjRef>(kStatedRows, "mo_Bone_Pelvis");
    default:
        *known = false;
        return {};
    }
}
} // namespace

void fn_FootStep(ObjRef actor, std::int32_t stepType, std::int32_t kind)
{
    // One cache serves every actor, since it is static; it is refreshed on each call before its
    // entries are used.
    static KeyCache<2> cache(kKeys);
    cache.Refresh();
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool finalBoss = Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Info_ActorMode")) == 2;
    common::Impact_Send(frame.object(), cache[0], cache[1], finalBoss ? kFinalBossSteps : kPursuitSteps);
    bool known = false;
    const Var<ObjRef> boneVar = BoneOf(stepType, &known);
    // The bone is null for an unmapped type such as 7 and also when the stored reference leads to
    // no object; both are reported with the step type and raise no dust.
    OBJ_GameObject* bone = known ? ObjectOf(Get(self, boneVar)) : nullptr;
    if (!bone)
    {
        Diag_Hook("Trying to use an Invalid bone. {fn_FX_FootStep}", {static_cast<float>(stepType)});
        return;
    }
    common::StepGenerators generators{};
    // Copied index by index, so the order of kGenerators decides which generator StepEntries finds
    // for a kind.
    for (std::size_t i = 0; i < kGenerators.size(); ++i)
    {
        generators[i] = Get(self, kGenerators[i]);
    }
    common::Impact_AddEntries(bone, common::StepEntries(generators, kind));
}

} // namespace scripts::Morvek_FX
