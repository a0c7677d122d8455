/*
 * Gives an enemy's two weapon slots something to drop and then drops both. A slot whose flag word
 * is 0 first gets a copy of the enemy's weapon template, made at the position of the slot's
 * channel object; a slot with a nonzero flag goes straight to the drop. Flags and template come
 * from the Silhouette block.
 */
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/enemyreads.h"
#include "scripts/levels/levels.h"

namespace scripts::levels
{
namespace
{
constexpr auto kSlotFlag0 = CrossOf<std::uint32_t>(kEnemyReads, "ShapeSlotFlag0");
constexpr auto kSlotFlag1 = CrossOf<std::uint32_t>(kEnemyReads, "ShapeSlotFlag1");
constexpr auto kNowMe = CrossOf<std::uint32_t>(kEnemyReads, "NowMe");
constexpr auto kWeaponTemplate = CrossOf<std::uint32_t>(kEnemyReads, "WeaponTemplate");

// Ties a weapon slot to the animation channel its copy is placed at and to the word that tells
// whether a copy is needed.
struct ShapeSlot
{
    std::int32_t slot;
    std::int32_t channel;
    Var<std::uint32_t> flag;
};
constexpr ShapeSlot kSlots[] = {{0, 10, kSlotFlag0}, {1, 11, kSlotFlag1}};
} // namespace

void fn_SpawnChannelShapes(ObjRef enemy)
{
    static KeyCache keys({KeySpec{type::Model, model_keys::kSilhouette}});
    keys.Refresh();
    Procedure frame(enemy);
    // The enemy's words only when it runs the Silhouette model: another block has other words there.
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    const AI_Instance* self = model && AI_Inst_IsModel(frame.object(), model) ? frame.instance() : nullptr;
    for (const ShapeSlot& s : kSlots)
    {
        if (Get(self, s.flag) == 0)
        {
            OBJ_GameObject* channel = AI_Ani_GetChannelObject(frame.object(), s.channel);
            if (!channel)
            {
                Diag_Hook("Shape Channel is not set");
            }
            OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(Get(self, kWeaponTemplate)), PositionOf(RefOf(channel)),
                                                    ObjectOf(Get(self, kNowMe)));
            Silhouette::fn_Weapon_Set(frame.self(), s.slot, RefOf(channel), RefOf(copy), 1);
        }
        // Runs for both outcomes of the flag test, so a freshly set copy is dropped in the same
        // call.
        Silhouette::fn_Weapon_DropOnGround(frame.self(), s.slot);
    }
}

} // namespace scripts::levels
