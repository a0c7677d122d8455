// The player's weapon layer: the colliders' activation and the hit list kept parallel and packed, the
// trails by index and slot, the glow held by several reasons, and where the two weapons sit.
#include "engine/ai/natives/aicolzones.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace scripts;

namespace
{
class TalvanWeaponsTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        Talvan::fn_ClearWeaponHitList(m_ref);
    }
    // The live hit entries as (object, collider), and whether every slot past them is (0, -1).
    std::vector<std::pair<ObjRef, std::int32_t>> Hits() const
    {
        std::vector<std::pair<ObjRef, std::int32_t>> hits;
        const std::int32_t count = Get(m_instance, Talvan::mi_HitCount);
        for (std::int32_t i = 0; i < Talvan::kHitListSize; ++i)
        {
            const ObjRef object = GetAt(m_instance, Talvan::mao_HitObjects, i);
            const std::int32_t weapon = GetAt(m_instance, Talvan::mai_HitWeapons, i);
            if (i < count)
            {
                hits.emplace_back(object, weapon);
            }
            else
            {
                EXPECT_EQ(object, kNoObject) << "slot " << i;
                EXPECT_EQ(weapon, -1) << "slot " << i;
            }
        }
        return hits;
    }
    void Hit(ObjRef object, std::int32_t weapon)
    {
        std::int32_t added = 0;
        Talvan::fn_AddWeaponHit(m_ref, &added, object, weapon);
        EXPECT_EQ(added, 1);
    }
    // Collider i as a fresh object with a zone set (none for a null entry).
    std::vector<OBJ_GameObject*> Colliders(std::initializer_list<bool> present)
    {
        std::vector<OBJ_GameObject*> colliders;
        std::int64_t i = 0;
        for (const bool here : present)
        {
            OBJ_GameObject* collider = here ? m_room->AddMover({0.0f, 0.0f, 0.0f}, 0.1f) : nullptr;
            SetAt(m_instance, Talvan::mao_WeaponColliders, i++, RefOf(collider));
            colliders.push_back(collider);
        }
        return colliders;
    }
    static bool Hitting(OBJ_GameObject* collider) { return (AI_Col_GetZoneMaskA(collider) & 0x8) != 0; }
    std::int32_t Active(std::int64_t i) const { return GetAt(m_instance, Talvan::mai_WeaponActive, i); }
};

TEST_F(TalvanWeaponsTest, TheHitListStaysParallelAndPackedThroughAddsAndRemovals)
{
    const ObjRef a = RefOf(Plain());
    const ObjRef b = RefOf(Plain());
    const ObjRef c = RefOf(Plain());
    Hit(a, 0);
    Hit(b, 1);
    Hit(a, 1); // the same object hit by another collider needs its own entry
    Hit(c, 0);
    std::int32_t out = 0;
    Talvan::fn_IsNotInWeaponHitList(m_ref, &out, a, 2);
    EXPECT_EQ(out, 1);
    Talvan::fn_IsNotInWeaponHitList(m_ref, &out, a, 1);
    EXPECT_EQ(out, 0);
    Talvan::fn_RemoveWeaponHits(m_ref, 1);
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{a, 0}, {c, 0}}));

    // A collider holding the last three live entries loses them all; the earlier ones stay in place.
    Hit(b, 2);
    Hit(c, 2);
    Hit(a, 2);
    Talvan::fn_RemoveWeaponHits(m_ref, 2);
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{a, 0}, {c, 0}}));

    for (int i = 0; i < 8; ++i)
    {
        Hit(b, 1);
    }
    Talvan::fn_AddWeaponHit(m_ref, &out, c, 1);
    EXPECT_EQ(out, 0) << "the eleventh hit";
    EXPECT_EQ(Get(m_instance, Talvan::mi_HitCount), 10);

    // A count the data pushed past the list is taken as full, never read past.
    Set(m_instance, Talvan::mi_HitCount, 40);
    Talvan::fn_AddWeaponHit(m_ref, &out, c, 1);
    EXPECT_EQ(out, 0);
    Talvan::fn_RemoveWeaponHits(m_ref, 1);
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{a, 0}, {c, 0}}));

    Talvan::fn_ClearWeaponHitList(m_ref);
    EXPECT_TRUE(Hits().empty());
}

TEST_F(TalvanWeaponsTest, ActivationSwitchesTheHittingBitAndTheHitsOfEachCollider)
{
    struct Case
    {
        const char* what;
        bool secondPresent;
        std::int32_t index;
        std::int32_t active;
        std::int32_t clear;
        std::vector<std::int32_t> flags;     // mai_WeaponActive after
        std::vector<bool> hitting;           // the zone bit of colliders 0 and 2 after
        std::vector<std::int32_t> hitsLeft; // colliders of the live entries after
    };
    const Case cases[] = {
        {"activating collider 1 forgets only its hits", true, 1, 1, 0, {1, 1, 1}, {true, true}, {0, 2}},
        {"-1 with collider 1 absent", false, -1, 1, 0, {1, 0, 1}, {true, true}, {1, 1}},
        {"off without clear keeps hitting", true, 0, 0, 0, {0, 1, 1}, {true, true}, {0, 1, 1, 2}},
        {"off with clear stops and forgets", true, 2, 0, 1, {1, 1, 0}, {true, false}, {0, 1, 1}},
        {"an index past the colliders", true, 3, 0, 1, {1, 1, 1}, {true, true}, {0, 1, 1, 2}},
        {"an index below -1", true, -2, 0, 1, {1, 1, 1}, {true, true}, {0, 1, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<OBJ_GameObject*> colliders = Colliders({true, c.secondPresent, true});
        Talvan::fn_SetWeaponActivation(m_ref, -1, 1, 0); // every collider present on and hitting
        Talvan::fn_ClearWeaponHitList(m_ref);
        const ObjRef victim = RefOf(Plain());
        Hit(victim, 0);
        Hit(victim, 1);
        Hit(victim, 2);
        Hit(victim, 1);
        Talvan::fn_SetWeaponActivation(m_ref, c.index, c.active, c.clear);
        for (std::int64_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Active(i), c.flags[static_cast<std::size_t>(i)]) << "collider " << i;
        }
        EXPECT_EQ(Hitting(colliders[0]), c.hitting[0]);
        EXPECT_EQ(Hitting(colliders[2]), c.hitting[1]);
        std::vector<std::int32_t> left;
        for (const auto& hit : Hits())
        {
            left.push_back(hit.second);
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.hitsLeft);
    }
}

TEST_F(TalvanWeaponsTest, AnIdleColliderStopsHittingOnlyWhenTheIdleOnesAreDeactivated)
{
    const std::vector<OBJ_GameObject*> colliders = Colliders({true, true, false});
    Talvan::fn_SetWeaponActivation(m_ref, -1, 1, 0);
    Hit(m_ref, 0);
    Hit(m_ref, 1);
    Talvan::fn_SetWeaponActivationSimple(m_ref, 0, 0);
    EXPECT_TRUE(Hitting(colliders[0]));
    EXPECT_EQ(Hits().size(), 2u);
    Talvan::fn_DeactivateIdleWeapons(m_ref);
    EXPECT_FALSE(Hitting(colliders[0]));
    EXPECT_TRUE(Hitting(colliders[1])) << "still active";
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{m_ref, 1}}));
}

TEST_F(TalvanWeaponsTest, TheSpecialAttacksAreTheOddActionsFrom795To803)
{
    for (std::int32_t action = 793; action <= 805; ++action)
    {
        std::int32_t out = -1;
        Talvan::fn_IsSpecialAttackAction(m_ref, &out, action);
        EXPECT_EQ(out, action >= 795 && action <= 803 && action % 2 == 1) << action;
    }
}

TEST_F(TalvanWeaponsTest, SeveralReasonsHoldTheGlowTogether)
{
    struct Step
    {
        std::int32_t on, drawType, bits;
        std::int32_t mainWord, secondWord;
    };
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
    const Step steps[] = {
        {1, 1, 0x1, 0x1, 0}, {1, 1, 0x4, 0x5, 0}, {0, 1, 0x1, 0x4, 0}, {0, 1, 0x4, 0, 0},
        {1, 3, 0x2, 0x2, 0}, // draw type 3 with only the main weapon held
        {1, 4, 0x8, 0x2, 0}, // an invalid draw type touches nothing
    };
    for (const Step& s : steps)
    {
        Talvan::fn_Weapon_ActiveGlowOnTrail(m_ref, s.on, s.drawType, s.bits);
        EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponFxFlags), s.mainWord);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SecondWeaponFxFlags), s.secondWord);
    }
}

} // namespace
