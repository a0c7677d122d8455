#include "scripts/enemies/silhouette/silhouette_impact.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Silhouette
{
namespace
{
constexpr auto kImpactNowMe = VarOf<ObjRef>(kStatedRows, "mo_Now_Me");
constexpr auto mao_FX_ImpactSparks = RunOf<ObjRef>(kStatedRows, "mao_FX_ImpactSparks");
// A weapon of this kind gets no attached marker, but sparks still play: 5 is neither 2 nor 1, so
// they come from the last column.
constexpr std::int32_t kUnattachedKind = 5;
constexpr std::int32_t kDoubleChannel = 100;
const KeySpec kImpactKeys[] = {{42, Weapon::kModelKey}};

// The sparks' column of the table (2 rows by 3 columns, element (row, column) at row + 2 x column): kind 2,
// kind 1, any other.
std::int32_t SparkColumn(std::int32_t kind)
{
    return kind == 2 ? 0 : kind == 1 ? 1 : 2;
}

// Creates the double on first use and reuses it later, so everything after the creation block must
// also suit a double that was hidden before.
void ShowDouble(AI_Instance* self, OBJ_GameObject* actor, OBJ_GameObject* source, std::int32_t action)
{
    OBJ_GameObject* owner = ObjectOf(Get(self, kImpactNowMe));
    OBJ_GameObject* body = ObjectOf(Get(self, mo_FX_BloodlessDouble));
    if (!body)
    {
        body = AI_Obj_Duplicate(source, Get(self, mv_Nav_Position), owner ? owner : actor);
        if (!body)
        {
            return;
        }
        Set(self, mo_FX_BloodlessDouble, RefOf(body));
        Enemies::fn_SetHolder(RefOf(body), Get(self, kImpactNowMe));
        AI_Obj_SetWorldToMain(body);
    }
    // Needed for a reused double, which would otherwise reappear where it was last shown.
    AI_Obj_CopyPlacement(body, owner ? owner : actor);
    // These two calls reverse the hiding half of fn_FX_Blood_Toggle.
    AI_Obj_ActivateInWorld(body);
    AI_Obj_SetUpdateDisabled(body, 0);
    // Starts at the actor's current frame, cut to a whole number, so the double joins the motion
    // midway instead of from its beginning.
    AI_Act_ForceAction(body, action, static_cast<std::int32_t>(AI_Ani_GetFrame(actor, 0)));
    if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(body, kDoubleChannel))
    {
        AI_Vis_MakeUnique(channel);
        AI_Mdf_TriggerType47Entry(channel, 1);
        // Follows entry 1, which is triggered for every action: actions 0 and 1 add entry 2, and
        // action 2, for example, adds entry 0.
        AI_Mdf_TriggerType47Entry(channel, action == 0 || action == 1 ? 2 : 0);
    }
}
} // namespace

void fn_FX_Blood_Toggle(ObjRef actor, std::int32_t action, std::int32_t show)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(Get(self, VarOf<ObjRef>(kStatedRows, "mo_FX_BloodlessTemplate")));
    if (!self || !source || AI_Game_IsBloodOn() != 0)
    {
        return;
    }
    if (show != 0)
    {
        ShowDouble(self, frame.object(), source, action);
        return;
    }
    // The double is switched off but stays stored, so the next show takes the reuse path in
    // ShowDouble.
    if (OBJ_GameObject* body = ObjectOf(Get(self, mo_FX_BloodlessDouble)))
    {
        AI_Obj_SetUpdateDisabled(body, 1);
        AI_Obj_DeactivateInWorld(body);
    }
}

void fn_FX_HitImpact(ObjRef actor, ObjRef weapon)
{
    static KeyCache<1> cache(kImpactKeys);
    // The cached key must be refreshed before cache[0] is turned into a model pointer below.
    cache.Refresh();
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* marker = ObjectOf(Get(self, mo_FX_Impact));
    OBJ_GameObject* source = ObjectOf(Get(self, VarOf<ObjRef>(kStatedRows, "mo_FX_ImpactTemplate")));
    if (source && !marker)
    {
        marker = AI_Obj_Duplicate(source, {}, frame.object());
        if (marker)
        {
            AI_Obj_SetWorldToMain(marker);
            Set(self, mo_FX_Impact, RefOf(marker));
        }
    }
    OBJ_GameObject* struck = ObjectOf(weapon);
    std::int32_t kind = 0;
    // Without a marker the weapon is never asked for its kind, so kind stays 0 and the sparks come
    // from column 2.
    if (marker)
    {
        MATH_Vector offset{0.0f, 0.0f, 0.5f};
        AI_Model* weapons = ADDR32_ToPtrAs<AI_Model>(cache[0]);
        // The two weapon calls need an object that runs the weapon model; for anything else the
        // offset stays half a unit up and kind stays 0.
        if (struck && weapons && AI_Inst_IsModel(struck, weapons))
        {
            Weapon::fnv_GetImpactPoint(weapon, &offset);
            Weapon::fni_GetWeaponType(weapon, &kind);
        }
        if (kind != kUnattachedKind)
        {
            Enemies_FXCarrier::fn_Attach(RefOf(marker), Get(self, kImpactNowMe), RefOf(struck), offset, 0.08f, -1, 0);
        }
    }
    const MATH_Vector at = Get(self, mv_Nav_Position);
    MATH_Vector struckAt{};
    MATH_Vector channelAt{};
    MATH_Vector ownAt{};
    AI_Obj_GetPosition(struck, &struckAt);
    AI_Obj_GetPosition(ObjectOf(Get(self, VarOf<ObjRef>(kStatedRows, "mo_Channel30"))), &channelAt);
    AI_Obj_GetPosition(frame.object(), &ownAt);
    // The struck object's height counts only when it is below channel 30; otherwise the higher of
    // the channel and the actor is taken. Struck at 1.0 with the channel at 1.5 gives 1.0; struck
    // at 1.8 with the channel at 1.5 and the actor at 0 gives 1.5.
    const float z = struckAt.z < channelAt.z ? struckAt.z : std::max(channelAt.z, ownAt.z);
    const MATH_Vector position{at.x, at.y, z};
    MATH_Vector direction{at.x - struckAt.x, at.y - struckAt.y, at.z - struckAt.z};
    AI_Vec_NormalizeXY(&direction);
    const std::int32_t column = SparkColumn(kind);
    for (std::int32_t row = 0; row < 2; ++row)
    {
        // Kind 1 gives column 1, so the two rows read elements 2 and 3. An empty element is
        // skipped and the other still plays.
        if (OBJ_GameObject* sparks = ObjectOf(GetAt(self, mao_FX_ImpactSparks, row + 2 * column)))
        {
            AI_PartGen_AddEntry(sparks, position, direction, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, nullptr);
        }
    }
}

} // namespace scripts::Silhouette
