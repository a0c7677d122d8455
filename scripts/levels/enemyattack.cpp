/*
 * Turns an enemy's packed action words into one hurt message. The two action words of the enemy's
 * Disciple block are cut into small bit fields, the direction field is replaced if it is out of
 * range, and the weapon's attack value is fetched. All of it then goes to Disciple::fn_Hurt_Send
 * together with the stored attack record and attack word.
 */
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/ailist.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/disciple/disciple.h"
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
constexpr auto kBitsA = CrossOf<std::int32_t>(kEnemyReads, "ActionBitsA");
constexpr auto kBitsB = CrossOf<std::int32_t>(kEnemyReads, "ActionBitsB");
constexpr auto kAttackRecord = CrossOf<MATH_Vector>(kEnemyReads, "AttackRecord");
constexpr auto kAttackWord = CrossOf<std::int32_t>(kEnemyReads, "AttackWord");
constexpr std::int32_t kFallbackDirection = 5;
} // namespace

void fn_SetupAttackFromActionBits(ObjRef enemy, std::int32_t x)
{
    static KeyCache keys({KeySpec{type::Model, model_keys::kDisciple}});
    keys.Refresh();
    Procedure frame(enemy);
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    // The offsets fit the Disciple block alone, so self stays null when that model is not resolved
    // or the enemy runs another one.
    AI_Instance* self = model && AI_Inst_IsModel(frame.object(), model) ? frame.instance() : nullptr;
    const std::int32_t a = Get(self, kBitsA);
    const std::int32_t bitsB = Get(self, kBitsB);
    const std::int32_t b = AI_List_GetBitField(a, 4, 3);
    const std::int32_t c = AI_List_GetBitField(bitsB, 1, 2);
    std::int32_t d = AI_List_GetBitField(bitsB, 3, 3);
    const std::int32_t f = AI_List_GetBitField(a, 7, 3);
    const std::int32_t g = AI_List_GetBitField(a, 10, 2);
    // Directions run from 1 to 6. A 0 or a 7, for example, is reported with the current action and
    // goes on as 5, so the attack is still sent.
    if (d < 1 || d > 6)
    {
        const float action = static_cast<float>(AI_Act_GetAction(frame.object()));
        Diag_Hook("AI Debug: Current Action Used", {action});
        Diag_Hook("AI Debug: Attack Custom Bit", {static_cast<float>(d)});
        Diag_Hook("DISCIPLE:: Invalid Attack Direction");
        d = kFallbackDirection;
    }
    std::int32_t value = 0;
    Disciple::fni_Weapon_GetAttackValue(frame.self(), &value);
    // The receiver comes as a plain word: it names an actor only when one lives there.
    const ObjRef receiver = RefOf(ObjectOf(static_cast<ObjRef>(x)));
    Disciple::fn_Hurt_Send(frame.self(), receiver, b, c, d, f, g, Get(self, kAttackWord), static_cast<float>(value), {},
                           Get(self, kAttackRecord), 0.0f);
}

} // namespace scripts::levels
