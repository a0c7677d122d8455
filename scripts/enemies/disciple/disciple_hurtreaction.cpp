// The Disciple's reaction to a hurt it took: the action it plays (or its death), and the impact effect of
// the attacker's weapon on its body.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
// Stands for a choice still open. OrdinaryReaction is asked only while chosen holds this value,
// and no action is set if it is still there at the end.
constexpr std::int32_t kNone = -1;
constexpr std::int32_t kHurtreactionAction = 0x20000000;
constexpr std::int32_t kUntrailedWeapon = 5;

// What the choice reads and what it decided so far.
struct Choice
{
    // The fields from here to direction are filled by position in fn_Hurt_ChooseReaction, so a new
    // or moved field here must be matched there. The fields after direction start from their
    // defaults.
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t action;
    float progress;
    ObjRef sender;
    bool foe;
    std::int32_t kind;
    std::int32_t power;
    std::int32_t category;
    std::int32_t direction;
    std::int32_t chosen = kNone;
    // The caller receives 1 for a usual reaction and 7 for the weapon case of kind 6. It gets 0
    // only when the instance or object is missing.
    std::int32_t result = 1;
    std::int32_t transitionArg = 1;
    // Cleared where the weapon must leave no effect. A false return from Decide suppresses the
    // effect as well.
    bool impact = true;
    bool play = true;

    // Tests the action and progress captured when the choice was built, not what is playing after
    // a death was started.
    bool InWindow() const
    {
        std::int32_t inside = 0;
        fnb_Action_InWindow(me, &inside, action, progress, 0, 1);
        return inside != 0;
    }
    bool Asks(std::int32_t kindOfQuestion, std::int32_t parameter) const
    {
        std::int32_t yes = 0;
        fnb_ActorComm_Ask(me, &yes, sender, kindOfQuestion, kHurtreactionAction, parameter);
        return yes != 0;
    }
    bool Guard(std::int32_t mask) const
    {
        std::int32_t all = 0;
        fnb_GuardFlags_HasAll(me, &all, mask);
        return all != 0;
    }
    // Read anew on each call, because Decide can set the HP to 0 between two checks.
    std::int32_t HP() const { return Get(self, mi_HP); }
    bool Ordinary() const { return category == 0 || category == 1 || category == 3; }
    // Clearing play keeps the final fn_Action_Set from replacing the death action just started.
    void Die(std::int32_t deathAction)
    {
        fn_Die(me, deathAction, 0);
        play = false;
    }
    // Death with the duration of the death action; the transition argument becomes 0.
    void DieTimed()
    {
        transitionArg = 0;
        fn_Die(me, 15, AI_RoundToInt(ActionDurationSeconds(object, 15)));
        play = false;
    }
};

// The attacker stands in front of the Disciple.
bool InFront(const Choice& c)
{
    std::int32_t side = 0;
    const MATH_Vector toAttacker = COL_Sub(PositionOf(c.sender), Get(c.self, v_Position));
    Horde::fni_Direction_Classify(c.me, &side, toAttacker, Get(c.self, v_Sight), 0);
    return side == 1;
}

// The reaction of an opponent's hit at or under the threshold: true when it decided (a death counts).
bool AtThreshold(Choice& c)
{
    // The tests run in order and the first match decides, so a hit inside the window is a death
    // with action 25 even if a later guard test would also match.
    if (c.InWindow())
    {
        c.Die(25);
        return true;
    }
    if (c.kind == 3)
    {
        c.Die(15);
        c.impact = false;
        return true;
    }
    // Category 3 passes for ordinary elsewhere but dies here, since only 0 and 1 are exempt from
    // power 3.
    if (c.power == 3 && c.category != 0 && c.category != 1)
    {
        c.Die(15);
        return true;
    }
    if (c.Asks(4, 0))
    {
        c.chosen = 109;
        return true;
    }
    if (c.Guard(0x200000) || c.Guard(1024))
    {
        c.chosen = 111;
        return true;
    }
    if (c.kind == 6)
    {
        // An ordinary category still gets a visible reaction, 109. The others die, with the
        // duration of action 15 handed to fn_Die.
        if (c.Ordinary())
        {
            c.chosen = 109;
        }
        else
        {
            c.DieTimed();
        }
        return true;
    }
    if (c.Guard(0x10000) || (Get(c.self, mi_Hurt_Flags) & 0x1) != 0)
    {
        if (!c.Ordinary())
        {
            c.DieTimed();
            return true;
        }
        if (c.direction == 1 || c.direction == 2)
        {
            const float seam = PositionOf(Get(c.self, o_SeamChannel)).z;
            // The height of the hit picks the action. With the seam at 1.0, a hit at 0.9 is above
            // 0.85 and gives 109, while one at 0.8 gives 112 for direction 1 and 113 for direction
            // 2.
            c.chosen = Get(c.self, v_Hurt_Position).z > seam - 0.15f ? 109 : c.direction == 1 ? 112 : 113;
            return true;
        }
        if (InRange(c.direction, 3, 6))
        {
            c.chosen = 111;
            return true;
        }
        // Undecided for the remaining directions: Decide then leaves the HP alone and moves on to
        // OrdinaryReaction.
        return false;
    }
    if (c.HP() > 0)
    {
        return false;
    }
    c.chosen = 117;
    return true;
}

// The reaction chosen when nothing before decided.
void OrdinaryReaction(Choice& c)
{
    if (c.HP() == 0)
    {
        c.chosen = 117;
        return;
    }
    // The same window that means death at the threshold gives only a plain action 25 here.
    if (c.InWindow())
    {
        c.chosen = 25;
        return;
    }
    // Kind 6 plays 15 without a weapon impact. If the hurting object reports weapon type 0, 1 or
    // 3, it plays 14 instead and the caller is told 7.
    if (c.kind == 6)
    {
        c.impact = false;
        c.chosen = 15;
        const ObjRef object = Get(c.self, o_Hurt_Object);
        if (object != kNoObject)
        {
            std::int32_t word = 0;
            Weapon::fni_GetWeaponType(object, &word);
            if (word == 0 || word == 1 || word == 3)
            {
                c.chosen = 14;
                c.result = 7;
            }
        }
        return;
    }
    // Action 15 that has barely begun, up to progress 0.053, is turned into 25 rather than started
    // again.
    if (c.action == 15 && c.progress <= 0.053f)
    {
        c.chosen = 25;
        return;
    }
    const bool heavy = c.power == 3 || c.power == 5;
    if (c.foe && !heavy)
    {
        // With this guard bit set, the sender is not asked. Unless action 21 or 22 is running,
        // which leads to 20, the choice falls through to the facing table below.
        if (c.Guard(0x800000))
        {
            if (c.action == 21 || c.action == 22)
            {
                c.chosen = 20;
                return;
            }
        }
        else if (c.Asks(3, 3))
        {
            c.chosen = 15;
            return;
        }
        else if (c.Asks(4, 0))
        {
            c.chosen = InFront(c) ? 21 : 22;
            return;
        }
    }
    else if (c.foe)
    {
        // An opponent's power 3 or 5 ends here with 15, so in the table below those powers can
        // only come from a sender that is not an opponent.
        c.chosen = 15;
        return;
    }
    // Having no target counts as facing. Otherwise the sight must oppose the stored vector:
    // (1,0,0) against (-1,0,0) gives -1, which is facing.
    const bool facing =
        Get(c.self, o_Target) == kNoObject || COL_Dot(Get(c.self, v_Sight), Get(c.self, v_FromTargetUnit)) < 0.0f;
    if (facing)
    {
        c.chosen = c.power == 4 || c.power == 5 ? 15
                   : c.power == 6               ? 16
                   : c.direction == 1           ? 19
                   : c.direction == 2           ? 18
                                                : 16;
    }
    else
    {
        // Directions 1 and 2 swap their actions compared with the facing case: direction 1 gives
        // 19 when facing and 18 here. Powers 4 and 5 have no entry of their own.
        c.chosen = c.power == 6 ? 17 : c.direction == 1 ? 18 : c.direction == 2 ? 19 : 17;
    }
}

// Steps 1 to 5 of the choice; false when the choice is to be played at once, without the weapon impact.
bool Decide(Choice& c)
{
    if (MainActorSpecialMode())
    {
        // Kinds 1, 6 and 7 are final in this mode. The HP goes to 0 and the weapon impact is
        // played right here, so the false return keeps the caller from playing it twice. Other
        // kinds only get the slow motion and continue below.
        c.chosen = c.kind == 1 || c.kind == 7 ? 117 : c.kind == 6 ? 108 : kNone;
        if (c.chosen != kNone)
        {
            fn_Hurt_SlowMotionShort(c.me, 0.5f);
            fn_HP_Set(c.me, 0);
            fn_Hurt_WeaponImpact(c.me, c.sender, c.direction, 0);
            return false;
        }
        fn_Hurt_SlowMotionShort(c.me, 0.25f);
    }
    else if (SlowMotionOwnedByPlayer())
    {
        fn_Hurt_SlowMotionLong(c.me, 0.25f);
    }
    else if (c.kind == 2)
    {
        c.impact = false;
        // The share of full HP taken by this hurt: 70 damage out of 100 gives 0.7, which is enough
        // to bring the HP to 0, while 69 is not.
        const float ratio = Get(c.self, f_Hurt_Damage) / static_cast<float>(Get(c.self, mi_HP_Max));
        if (ratio >= 0.7f)
        {
            fn_HP_Set(c.me, 0);
        }
        if (c.HP() == 0)
        {
            fn_Die(c.me, 15, 0);
            fn_Hurt_DamageVisual(c.me);
            Set(c.self, o_DeathDrop_Template, kNoObject);
            c.play = false;
        }
        c.chosen = 15;
        // A smaller hurt is finished with action 15. A larger one goes on with 15 already chosen,
        // so the threshold test may still replace it but OrdinaryReaction is skipped.
        if (!(ratio >= 0.7f))
        {
            return false;
        }
    }
    if (c.foe)
    {
        std::int32_t low = 0;
        fni_GetActorInfo(c.me, &low, 0x10000);
        // AtThreshold starts deaths itself, so it must stay behind the HP test and not be called
        // just to look.
        if ((low != 0 || c.HP() == 0) && AtThreshold(c))
        {
            // Each decision made at the threshold costs the remaining HP, even one that only chose
            // an action such as 109.
            fn_HP_Set(c.me, 0);
        }
    }
    // A death leaves chosen open, so OrdinaryReaction still runs after it. The cleared play flag
    // is what stops its pick from being played.
    if (c.chosen == kNone)
    {
        OrdinaryReaction(c);
    }
    return true;
}
} // namespace

void fn_Hurt_ChooseReaction(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self || !object)
    {
        return;
    }
    const ObjRef sender = Get(self, o_Hurt_Sender);
    Choice c{me,
             self,
             object,
             AI_Act_GetAction(object),
             Progress(object),
             sender,
             IsOpponent(self, sender),
             Get(self, mi_Hurt_Kind),
             Get(self, mi_Hurt_Power),
             Get(self, mi_Hurt_Category),
             Get(self, mi_Hurt_Direction)};
    // Decide must be evaluated first, because it is what clears impact.
    if (Decide(c) && c.impact)
    {
        fn_Hurt_WeaponImpact(me, sender, c.direction, 0);
    }
    fn_Hurt_DamageVisual(me);
    if (c.chosen != kNone && c.play)
    {
        fn_Land(me, 1);
        fn_Action_Set(me, c.chosen, -1, c.transitionArg, 1);
    }
    *out = c.result;
}

// The last two arguments are ignored, so the direction passed by the callers does not change the
// effect.
void fn_Hurt_WeaponImpact(ObjRef me, ObjRef attacker, std::int32_t, std::int32_t)
{
    Procedure frame(me, kModel);
    ObjRef weapon = kNoObject;
    Combat_Manager::fno_ActorInteraction_TakeWeapon(Keys()[kCombatManager], &weapon, attacker, 0);
    if (weapon != kNoObject && Get(frame.instance(), o_ImpactFX_Template) != kNoObject)
    {
        fn_Hurt_ImpactFX(me, weapon);
    }
}

void fn_Hurt_ImpactFX(ObjRef me, ObjRef weapon)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* effectTemplate = ObjectOf(Get(self, o_ImpactFX_Template));
    // The effect is duplicated from its template at the first impact and kept in o_ImpactFX, so
    // later impacts reuse the same copy.
    if (effectTemplate && Get(self, o_ImpactFX) == kNoObject)
    {
        OBJ_GameObject* copy = AI_Obj_Duplicate(effectTemplate, {}, AI_Obj_GetCurrent());
        if (copy)
        {
            AI_Obj_SetWorldToMain(copy);
        }
        Set(self, o_ImpactFX, RefOf(copy));
    }
    std::int32_t weaponClass = 0;
    const ObjRef effect = Get(self, o_ImpactFX);
    if (effect != kNoObject)
    {
        // Default offset for a weapon that does not run the weapon model. One that does is asked
        // for its own impact point.
        MATH_Vector offset{0.0f, 0.0f, 0.5f};
        bool start = true;
        if (RunsModel(weapon, kWeaponModel))
        {
            Weapon::fnv_GetImpactPoint(weapon, &offset);
            Weapon::fni_GetWeaponType(weapon, &weaponClass);
            // This weapon class skips the attached effect only. The particles further down are
            // still added.
            start = weaponClass != kUntrailedWeapon;
        }
        if (start)
        {
            Enemies_FXCarrier::fn_Attach(effect, me, weapon, offset, 0.08f, -1, 0);
        }
    }
    if (!ObjectOf(weapon))
    {
        return;
    }
    const MATH_Vector at = PositionOf(weapon);
    const MATH_Vector position = Get(self, v_Position);
    // The channel comes from the block: only a live object has a place (a missing one reads as the origin).
    const OBJ_GameObject* seamChannel = ObjectOf(Get(self, o_SeamChannel));
    const float seam = seamChannel ? PositionOf(RefOf(seamChannel)).z : 0.0f;
    // A weapon below the seam sets the height itself. Above it, the higher of seam and own
    // position is used: with the seam at 1.2 and the Disciple at 1.0, a weapon at 1.5 gives 1.2.
    const float z = at.z < seam ? at.z : std::max(seam, position.z);
    const MATH_Vector point{position.x, position.y, z};
    const MATH_Vector direction = FlatUnit(COL_Sub(position, at));
    // Class 2 uses column 0, class 1 column 1 and the rest column 2. The class is read only while
    // the carrier effect exists, so without it the last column is used.
    const std::int64_t column = weaponClass == 2 ? 0 : weaponClass == 1 ? 1 : 2;
    for (std::int64_t row = 0; row < 2; ++row)
    {
        if (OBJ_GameObject* generator = ObjectOf(GetAt(self, o_ImpactParticles, {row, column})))
        {
            AI_PartGen_AddEntry(generator, point, direction, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, nullptr);
        }
    }
}

} // namespace scripts::Disciple
