// The effect carriers: the trail's generators switched on by an attach made while idle, carried on the
// target and off at the detach; the carrier's one-shots fired once an attachment, its continuous generators
// carried by the follow bits, the start placement with neither referrer nor target, a second attach that
// refreshes without firing, and the target or referrer removed while attached.
#include "tests/scripts/enemies/brute/attack_fixture.h"

#include "engine/ai/natives/aipartgen.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/brute/enemies_fxtrail.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/vars.h"

#include <gtest/gtest.h>

using namespace scripts;
namespace C = scripts::Enemies_FXCarrier;
namespace T = scripts::Enemies_FXTrail;

namespace
{
constexpr float kStep = 0.25f;

class CarrierTest : public AttackObjectTest
{
protected:
    void SetUp() override
    {
        AttackObjectTest::SetUp();
        Open({&C::kModel, &T::kModel});
    }
    // A started carrier with generators in every slot of variant 1: one-shots and continuous ones; a
    // carrier that starts by itself and where.
    OBJ_GameObject* Carrier(bool autoStart = false, const MATH_Vector& at = {})
    {
        OBJ_GameObject* carrier = Actor(C::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(carrier);
        for (std::int32_t g = 0; g < 3; ++g)
        {
            oneShots[g] = ParticleGenerator();
            continuous[g] = ParticleGenerator();
            SetAt(self, C::mao_CarrierOneShot, {1, g}, RefOf(oneShots[g]));
            SetAt(self, C::mao_CarrierContinuous, {1, g}, RefOf(continuous[g]));
        }
        other = ParticleGenerator();
        SetAt(self, C::mao_CarrierContinuous, {3, 0}, RefOf(other));
        Set(self, C::mb_CarrierAutoStart, autoStart ? 1 : 0);
        Set(self, C::mi_CarrierVariant, 1);
        AI_Obj_SetPosition(carrier, at);
        AI_RaiseEvent(carrier, kEventInit);
        AI_RaiseEvent(carrier, kEventStart);
        return carrier;
    }
    int Fired() const
    {
        int n = 0;
        for (OBJ_GameObject* g : oneShots)
        {
            n += Entries(g);
        }
        return n;
    }
    static bool On(OBJ_GameObject* generator) { return (AI_PartGen_GetFlags(generator) & 0x50000) == 0; }

    OBJ_GameObject* oneShots[3] = {};
    OBJ_GameObject* continuous[3] = {};
    OBJ_GameObject* other = nullptr;
};

TEST_F(CarrierTest, AnAttachWhileIdleFiresOnceCarriesTheVariantAndDetachesWhenItsTimeIsOut)
{
    OBJ_GameObject* carrier = Carrier();
    EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kIdle);
    OBJ_GameObject* target = Plain();
    AI_Obj_SetPosition(target, {2.0f, 0.0f, 0.0f});
    OBJ_GameObject* referrer = Plain();
    C::fn_Attach(RefOf(carrier), RefOf(referrer), RefOf(target), {0.0f, 0.0f, 1.0f}, 0.0f, C::kFollowPosition, 1);
    EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kAttached);
    EXPECT_EQ(var<float>(carrier, "mf_CarrierTimer"), 1.0f) << "0 asks for the default duration";
    EXPECT_EQ(Fired(), 3);
    for (OBJ_GameObject* g : continuous)
    {
        EXPECT_TRUE(On(g));
        EXPECT_EQ(PositionOfObject(g).z, 1.0f) << "at the target plus its offset";
    }
    AI_Obj_SetPosition(other, {9.0f, 9.0f, 9.0f});

    // A second attach refreshes target, offset and follow bits, not the timer, and fires nothing.
    Frame(kStep);
    OBJ_GameObject* second = Plain();
    AI_Obj_SetPosition(second, {-3.0f, 0.0f, 0.0f});
    C::fn_Attach(RefOf(carrier), RefOf(referrer), RefOf(second), {0.0f, 0.0f, 2.0f}, 5.0f, C::kFollowPosition, 2);
    EXPECT_EQ(var<float>(carrier, "mf_CarrierTimer"), 0.75f);
    EXPECT_EQ(Fired(), 3);
    Frame(kStep);
    EXPECT_EQ(PositionOfObject(continuous[0]).x, -3.0f) << "carried on the new target";
    EXPECT_EQ(PositionOfObject(continuous[0]).z, 2.0f);
    EXPECT_EQ(PositionOfObject(other).x, -3.0f) << "the update carries every variant's generators";

    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kIdle);
    EXPECT_EQ(var<std::uint32_t>(carrier, "mo_CarrierTarget"), kNoObject);
    EXPECT_FALSE(Runs(carrier, 2));
    EXPECT_NE(carrier->extended->extendedBits & AI_kWaitForMessage, 0);
    for (OBJ_GameObject* g : continuous)
    {
        EXPECT_NE(AI_PartGen_GetFlags(g) & 0x10000, 0) << "off at the detach";
    }
}

TEST_F(CarrierTest, WithFollowBitsZeroTheGeneratorsStayAtTheStartPlacement)
{
    OBJ_GameObject* carrier = Carrier();
    OBJ_GameObject* target = Plain();
    AI_Obj_SetPosition(target, {1.0f, 1.0f, 0.0f});
    C::fn_Attach(RefOf(carrier), kNoObject, RefOf(target), {}, 2.0f, 0, 1);
    EXPECT_EQ(Fired(), 3);
    EXPECT_TRUE(On(continuous[0]));
    AI_Obj_SetPosition(target, {5.0f, 5.0f, 0.0f});
    Frames(2, kStep);
    EXPECT_EQ(PositionOfObject(continuous[0]).x, 1.0f) << "left where the attach put it";
}

// Neither referrer nor target: the one-shots fire at the offset as a world point, which is where the
// update then carries the continuous ones; a null offset too is no attach at all.
TEST_F(CarrierTest, AnAttachWithNeitherReferrerNorTargetFiresAtTheOffsetAsAWorldPoint)
{
    OBJ_GameObject* carrier = Carrier();
    C::fn_Attach(RefOf(carrier), kNoObject, kNoObject, {}, 1.0f, -1, 1);
    EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kIdle) << "nothing to attach to";
    EXPECT_EQ(Fired(), 0);
    C::fn_Attach(RefOf(carrier), kNoObject, kNoObject, {4.0f, 5.0f, 6.0f}, 1.0f, -1, 1);
    const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(oneShots[0]);
    ASSERT_NE(instance, nullptr);
    bool firedThere = false;
    for (std::int32_t e = 0; e < instance->entryCount; ++e)
    {
        const MATH_Matrix& m = instance->entries[e].matrix;
        firedThere |= instance->entries[e].key != 1 && m.m[3][0] == 4.0f && m.m[3][1] == 5.0f && m.m[3][2] == 6.0f;
    }
    EXPECT_TRUE(firedThere);
    Frame(kStep);
    EXPECT_EQ(PositionOfObject(continuous[1]).y, 5.0f);
}

// The carrier's automatic start attaches it at its own place for a second, with the variant of its data.
TEST_F(CarrierTest, TheAutomaticStartAttachesAtTheCarriersOwnPlace)
{
    OBJ_GameObject* carrier = Carrier(true, {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kAttached);
    EXPECT_EQ(Fired(), 3);
    Frame(kStep);
    EXPECT_EQ(PositionOfObject(continuous[2]).x, 3.0f);
}

// The referrer or the target removed while attached (the reference dispatch's row): both forgotten, the
// carrier detached at once; any other object changes nothing.
TEST_F(CarrierTest, RemovingTheReferrerOrTheTargetDetachesTheCarrierAtOnce)
{
    OBJ_GameObject* carrier = Carrier();
    OBJ_GameObject* referrer = Plain();
    OBJ_GameObject* target = Plain();
    for (OBJ_GameObject* removed : {referrer, target})
    {
        C::fn_Attach(RefOf(carrier), RefOf(referrer), RefOf(target), {0.0f, 0.0f, 1.0f}, 3.0f, -1, 1);
        ASSERT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kAttached);
        C::fn_Reference_Remove(RefOf(carrier), RefOf(Plain()));
        EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kAttached);
        Combat_Manager::fn_Reference_RemoveFromActor(kNoObject, RefOf(carrier), RefOf(removed));
        EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kIdle);
        EXPECT_EQ(var<std::uint32_t>(carrier, "mo_CarrierReferrer"), kNoObject);
        EXPECT_EQ(var<std::uint32_t>(carrier, "mo_CarrierTarget"), kNoObject);
        EXPECT_FALSE(Runs(carrier, 2));
    }
    // The target object goes while attached: the next frames are still safe.
    C::fn_Attach(RefOf(carrier), kNoObject, RefOf(target), {0.0f, 0.0f, 1.0f}, 3.0f, -1, 1);
    Combat_Manager::fn_Reference_RemoveFromActor(kNoObject, RefOf(carrier), RefOf(target));
    AI_Obj_Destroy(target);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(carrier, "mi_CarrierState"), C::kIdle);
}

class TrailTest : public CarrierTest
{
protected:
    OBJ_GameObject* Trail()
    {
        OBJ_GameObject* trail = Actor(T::kModel, false);
        for (std::int32_t g = 0; g < 3; ++g)
        {
            generators[g] = ParticleGenerator();
            SetAt(AI_InstanceOfObject(trail), T::mao_TrailGenerators, g, RefOf(generators[g]));
        }
        AI_RaiseEvent(trail, kEventInit);
        AI_RaiseEvent(trail, kEventStart);
        return trail;
    }
    bool Off(std::int32_t g) const { return (AI_PartGen_GetFlags(generators[g]) & 0x40000) != 0; }
    OBJ_GameObject* generators[3] = {};
};

TEST_F(TrailTest, TheTrailCarriesItsGeneratorsOnTheTargetForItsTimeThenSwitchesThemOff)
{
    OBJ_GameObject* trail = Trail();
    EXPECT_TRUE(Off(0));
    EXPECT_EQ(var<std::int32_t>(trail, "mi_TrailState"), T::kIdle);
    T::fn_Attach(RefOf(trail), kNoObject, kNoObject, {}, 1.0f);
    EXPECT_EQ(var<std::int32_t>(trail, "mi_TrailState"), T::kIdle) << "no target, no offset: nothing";
    OBJ_GameObject* target = Plain();
    AI_Obj_SetPosition(target, {1.0f, 2.0f, 3.0f});
    T::fn_Attach(RefOf(trail), kNoObject, RefOf(target), {0.0f, 0.0f, 1.0f}, 0.6f);
    EXPECT_EQ(var<std::int32_t>(trail, "mi_TrailState"), T::kAttached);
    EXPECT_FALSE(Off(1));
    Frame(kStep);
    EXPECT_EQ(PositionOfObject(generators[2]).z, 4.0f);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(trail, "mi_TrailState"), T::kIdle);
    EXPECT_TRUE(Off(1));
    EXPECT_FALSE(Runs(trail, 2));
}

// The trail lets go of an object that is its target or its referrer: detached, its offset nulled.
TEST_F(TrailTest, ReleasingTheTargetOrReferrerDetachesTheTrail)
{
    OBJ_GameObject* trail = Trail();
    OBJ_GameObject* target = Plain();
    OBJ_GameObject* referrer = Plain();
    for (OBJ_GameObject* released : {target, referrer})
    {
        T::fn_Attach(RefOf(trail), RefOf(referrer), RefOf(target), {1.0f, 0.0f, 0.0f}, 5.0f);
        T::fn_ReleaseFrom(RefOf(trail), RefOf(Plain()));
        EXPECT_EQ(var<std::int32_t>(trail, "mi_TrailState"), T::kAttached);
        T::fn_ReleaseFrom(RefOf(trail), RefOf(released));
        EXPECT_EQ(var<std::int32_t>(trail, "mi_TrailState"), T::kIdle);
        EXPECT_EQ(var<MATH_Vector>(trail, "mv_TrailOffset").x, 0.0f);
    }
}

} // namespace
