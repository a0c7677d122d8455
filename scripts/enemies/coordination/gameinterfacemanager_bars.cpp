// The held weapon's icon and durability bar, and the boss's life bar (the object of global slot 1).
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_parts.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scripts::GameInterfaceManager
{
namespace
{
constexpr std::int32_t kBarsWeaponFrame = 41;
constexpr std::int32_t kBarsWeaponIcon = 42;

// A rectangle on the interface and its picture: frame is passed as both of the last two arguments
// of SetRect, byte goes to SetBytes.
struct WeaponIcon
{
    float x, y, width, height, frame, byte;
};
constexpr WeaponIcon kSmallIcon{0.1514f, 0.011f, 0.04032f, 0.0504f, 49, 50};
// Indexed by weapon type, 0 to 4; types 2 and 4 have the same entry. A new type needs its entry
// here or it gets the small icon.
constexpr WeaponIcon kTypeIcons[] = {
    {0.1385f, -0.0195f, 0.08064f, 0.1008f, 41, 42}, {0.1514f, 0.011f, 0.04032f, 0.0504f, 43, 44},
    {0.131f, -0.02f, 0.08064f, 0.1008f, 45, 46},    {0.1385f, -0.02f, 0.08064f, 0.1008f, 47, 48},
    {0.131f, -0.02f, 0.08064f, 0.1008f, 45, 46},
};

// The small icon stands in for a non-zero value 328 and for a type outside the table, which also
// keeps the index in range. The reference is to a constant of the file, so it stays valid for the
// caller.
const WeaponIcon& IconOf(ObjRef weapon)
{
    std::int32_t special = 0;
    Weapon::fni_GetValue328(weapon, &special);
    std::int32_t weaponType = 0;
    Weapon::fni_GetWeaponType(weapon, &weaponType);
    if (special != 0 || weaponType < 0 || weaponType >= static_cast<std::int32_t>(std::size(kTypeIcons)))
    {
        return kSmallIcon;
    }
    return kTypeIcons[weaponType];
}

// The boss bar's components, the five marks after them.
constexpr std::int32_t kBossParts[] = {26, 25, 27, 28, 29};
// Only hidden here, together with the bar; a boss's arrival does not show them.
constexpr std::int32_t kBossMarks[] = {36, 37, 38, 39, 40};
constexpr std::int32_t kBossFill = 28;
constexpr std::int32_t kBossTrail = 29;
constexpr std::int32_t kBossQuery = static_cast<std::int32_t>(0x80000001u);
// Width of a full bar; the fill and the trail are both measured on this scale.
constexpr float kBossBarFull = 0.7f;
constexpr float kBossBarY = 0.915f;
constexpr float kBossBarHeight = 0.03f;

OBJ_GameObject* CombatManager()
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return keys.Object(0);
}

std::int32_t HitPoints(ObjRef actor)
{
    std::int32_t hitPoints = 0;
    Combat_Manager::fni_GetActorHP(RefOf(CombatManager()), &hitPoints, actor);
    return hitPoints;
}
} // namespace

void fn_Weapon_Show(ObjRef manager, ObjRef weapon)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const Parts parts = PartsOf(frame.object(), self);
    parts.ChangeFlags(kBarsWeaponFrame, kShown, kPlayOut);
    parts.SetBytes(kBarsWeaponFrame, 40);
    const WeaponIcon& icon = IconOf(weapon);
    parts.SetRect(kBarsWeaponIcon, icon.x, icon.y, icon.width, icon.height, icon.frame, icon.frame);
    parts.SetBytes(kBarsWeaponIcon, icon.byte);
    parts.ChangeFlags(kBarsWeaponIcon, kShown, kPlayOut);
    // Stored before the call below, which reads the weapon from mo_Weapon.
    Set(self, mo_Weapon, weapon);
    fn_Weapon_UpdateDurability(manager);
}

// Measures durability above the warning level, so the bar is empty when the icon starts to blink.
// With a level of 10, a maximum of 110 and durability 60, the fill is 50 / 100 = 0.5.
// mi_Durability is stored here as the value WatchWeapon compares with on the next update.
void fn_Weapon_UpdateDurability(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef weapon = Get(self, mo_Weapon);
    std::int32_t durability = 0;
    std::int32_t warning = 0;
    std::int32_t maximum = 0;
    Weapon::fni_GetDurability(weapon, &durability);
    Weapon::fni_Weapon_GetWarningLevel(weapon, &warning);
    Weapon::fni_GetDurabilityMax(weapon, &maximum);
    Set(self, mi_Durability, durability);
    // In floats, so that data near the integer limits cannot overflow the differences.
    const float left = static_cast<float>(durability) - static_cast<float>(warning);
    const float range = static_cast<float>(maximum) - static_cast<float>(warning);
    float fill = 0.0f;
    if (left > 0.0f)
    {
        // Durability above the level counts as full when it reaches the maximum, or when the
        // maximum is not above the level, so no division by 0 or by a negative range takes place.
        fill = range > 0.0f && left < range ? left / range : 1.0f;
    }
    const Parts parts = PartsOf(frame.object(), self);
    // The parts take the empty share: 0 for a full bar, 1 for an empty one.
    parts.SetValue(kBarsWeaponIcon, 1.0f - fill);
    parts.SetValue(kBarsWeaponFrame, 1.0f - fill);
}

void fn_Weapon_Hide(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const Parts parts = PartsOf(frame.object(), self);
    parts.Hide(kBarsWeaponFrame);
    parts.Hide(kBarsWeaponIcon);
    // Emptied along with the parts, so that the next weapon held differs from mo_Weapon and is
    // shown anew, even if it is the same one.
    Set(self, mo_Weapon, kNoObject);
}

// Reports a boss only when the object of slot 1 answers the query with id 1 and has hit points
// left, so the bar goes away when it dies even if the object remains. fn_Refresh draws the bar
// only after this has reported it shown.
void fn_BossBar_Check(ObjRef manager, std::int32_t* shown)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *shown = 0;
    if (!self)
    {
        return;
    }
    const Parts parts = PartsOf(frame.object(), self);
    const ObjRef boss = RefOf(AI_Glob_GetObject(1));
    bool present = false;
    std::int32_t hitPoints = 0;
    if (ObjectOf(boss))
    {
        AI_Message request{};
        // The reset comes before the sender and the id are filled in, as it would wipe them.
        AI_Msg_Reset(&request);
        request.sender = RefOf(frame.object());
        request.id = kBossQuery;
        AI_Message answer{};
        Combat_Manager::fnm_ActorComm(&answer, boss, &request);
        hitPoints = HitPoints(boss);
        present = answer.id == 1 && hitPoints > 0;
    }
    if (present)
    {
        if (Get(self, mi_BossBarShown) == 0)
        {
            for (const std::int32_t c : kBossParts)
            {
                parts.Show(c);
            }
            Set(self, mi_BossBarShown, 1);
            // Starting from the present hit points keeps the first draw from taking the difference
            // to an earlier boss for a hit.
            Set(self, mi_BossLifeLast, hitPoints);
        }
    }
    else
    {
        // The bar's parts are made shown: without a boss the first check hides them as well, not only a
        // bar shown before, or a bar with no boss would stand along the bottom of the view.
        for (const std::int32_t c : kBossParts)
        {
            parts.Hide(c);
        }
        for (const std::int32_t c : kBossMarks)
        {
            parts.Hide(c);
        }
        Set(self, mi_BossBarShown, 0);
    }
    *shown = Get(self, mi_BossBarShown);
}

void fn_BossBar_Update(ObjRef manager, std::int32_t full)
{
    Procedure frame(manager, kModel);
    if (frame.instance())
    {
        DrawBossBar(frame.object(), frame.instance(), full);
    }
}

// Draws the fill and, unless full is set, the trail of the last hit, a shaking piece as wide as
// the loss. The width and hit points stored at the end are what the next call measures a hit
// against.
void DrawBossBar(OBJ_GameObject* me, AI_Instance* self, std::int32_t full)
{
    const Parts parts = PartsOf(me, self);
    const ObjRef boss = RefOf(AI_Glob_GetObject(1));
    const std::int32_t hitPoints = HitPoints(boss);
    std::int32_t maximum = 0;
    Combat_Manager::fni_GetActorMaxHP(RefOf(CombatManager()), &maximum, boss);
    // One to three hit points are drawn as 4, so that a boss barely alive keeps a visible sliver:
    // 2 of 100 gives 0.04 * 0.7 = 0.028.
    const float drawn = hitPoints > 0 && hitPoints < 4 ? 4.0f : static_cast<float>(hitPoints);
    // A maximum of 0 draws an empty bar rather than an infinite one.
    const float width = maximum > 0 ? drawn / static_cast<float>(maximum) * kBossBarFull : 0.0f;
    const float start = Get(self, mf_BossBarStart);
    if (full == 0)
    {
        const float now = AI_Time_GetCurrent();
        if (hitPoints < Get(self, mi_BossLifeLast))
        {
            parts.Restart(kBossTrail);
            Set(self, mi_BossBarHit, 1);
            // mf_BossBarTarget still holds the width before the hit. A fall from 80 to 60 of 100
            // takes it from 0.56 to 0.42, so the trail is 0.14 wide and shakes by the full 0.0075;
            // a loss of 0.05 in width shakes by half of that.
            Set(self, mf_BossBarDrawn, Get(self, mf_BossBarTarget) - width);
            Set(self, mf_BossBarTime, now);
            Set(self, mf_BossBarShake, 0.0075f * std::min(Get(self, mf_BossBarDrawn) / 0.1f, 1.0f));
        }
        const float d = now - Get(self, mf_BossBarTime);
        const float shake = Get(self, mf_BossBarShake);
        float y = kBossBarY;
        // For 0.2 seconds the trail moves off in a straight line, then it swings on a cosine of
        // 0.2 seconds a turn, four turns in all, and from 1 second on it rests at the bar's
        // height.
        if (d < 0.2f)
        {
            y = kBossBarY - 4.0f * d * shake;
        }
        else if (d < 1.0f)
        {
            y = kBossBarY - std::cos((d - 0.2f) / 0.2f * 2.0f * std::numbers::pi_v<float>) * shake;
        }
        else
        {
            Set(self, mi_BossBarHit, 0);
        }
        // Begins where the fill ends, so fill and trail together reach the old end of the bar:
        // 0.42 + 0.14 = 0.56 in the case above.
        parts.SetRect(kBossTrail, start + width, y, Get(self, mf_BossBarDrawn), kBossBarHeight, -1, -1);
    }
    parts.SetRect(kBossFill, start, kBossBarY, width, kBossBarHeight, 21, -1);
    // The horizontal texture extent follows the width, 20 for a full bar and 10 for half, so the
    // pattern is cut off rather than squeezed as the bar shrinks.
    parts.SetTexture(kBossFill, 0.0f, 0.0f, width / kBossBarFull * 20.0f, 1.0f);
    Set(self, mf_BossBarTarget, width);
    Set(self, mi_BossLifeLast, hitPoints);
}

} // namespace scripts::GameInterfaceManager
