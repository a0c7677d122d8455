// The Horde in waves: a spawner manager over two respawning spawners of a Horde template requests a wave
// of two, none more while two live, a new wave once driver hurts kill them; its progress receiver hears of
// the second kill once, and the fourth stops the group and both spawners.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/airecord.h"
#include "scripts/enemies/coordination/enemies_spawnermanager.h"
#include "tests/scripts/enemies/coordination/spawner_fixture.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace horde_waves_test
{
using namespace horde_fixture;
namespace S = scripts::Enemies_Spawner;
namespace M = scripts::Enemies_SpawnerManager;

// The manager's instance key, under which the test later finds its saved record.
constexpr std::int32_t kManagerRecord = 0x5C00E0A3;

class HordeWaves : public HordeTest
{
protected:
    void SetUp() override
    {
        // Named before the base set-up runs, so that the spawner, manager and hit models are known
        // when actors of them are made below.
        extraModels = {&S::kModel, &M::kModel, &fighter_models::kPlayerHit};
        HordeTest::SetUp();
        // The template stands out of the way; its copies run copies of its AI.
        AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, -50.0f});
        // The blade attacks nobody by itself; it serves as the sender of the hurts in Kill.
        blade = Actor(fighter_models::kPlayerHit, false, OBJ_ID_AI);
        AI_Obj_SetPosition(blade, {2.0f, 2.0f, 0.0f});
        for (std::size_t i = 0; i < spawners.size(); ++i)
        {
            std::vector<ObjRef> locations;
            for (int f = 0; f < 2; ++f)
            {
                OBJ_GameObject* location = Plain();
                // The first spawner's places are (3, 1.5) and (5, 1.5), the second's (3, 5.5) and
                // (5, 5.5), so no two copies appear on the same spot.
                AI_Obj_SetPosition(location,
                                   {3.0f + 2.0f * static_cast<float>(f), 1.5f + 4.0f * static_cast<float>(i), 0.0f});
                AI_Obj_SetSight(location, {0.0f, 1.0f, 0.0f});
                locations.push_back(RefOf(location));
            }
            spawners[i] = spawner_fixture::MakeSpawner(Actor(S::kModel, false), {horde, horde}, locations, false);
            AI_Instance* s = AI_InstanceOfObject(spawners[i]);
            Set(s, S::mi_RespawnZone, 1);
            Set(s, S::mi_ManagerReady, 1);
            // Each spawner gets a key of its own, counted up from the fixture's.
            Set(s, S::mi_InstanceKey, static_cast<std::int32_t>(spawner_fixture::kSpawnerKey + i));
            for (int f = 0; f < 2; ++f)
            {
                SetAt(s, S::mai_ActorFlags, f, 0x91);
            }
            // The properties are written before the init event, and both spawners are started
            // before the manager that will ask them for actors.
            AI_RaiseEvent(spawners[i], kEventInit);
            AI_RaiseEvent(spawners[i], kEventStart);
        }
        receiver = Receiver();
        managerObject = Actor(M::kModel, false);
        m = AI_InstanceOfObject(managerObject);
        for (std::int32_t i = 0; i < 2; ++i)
        {
            SetAt(m, M::mao_Spawners, i, RefOf(spawners[static_cast<std::size_t>(i)]));
        }
        // Each minimum equals its maximum, for the wave size as for the delays, so nothing is left
        // to chance: waves of two, a tenth apart.
        Set(m, M::mi_WaveMin, 2);
        Set(m, M::mi_WaveMax, 2);
        Set(m, M::mf_RequestDelayMin, 0.1f);
        Set(m, M::mf_RequestDelayMax, 0.1f);
        Set(m, M::mf_WaveDelayMin, 0.1f);
        Set(m, M::mf_WaveDelayMax, 0.1f);
        Set(m, M::mf_AttachDelay, 0.2f);
        Set(m, M::mi_AliveLimit, 2);
        // Four kills are exactly two full waves, so the limit falls together with the end of the
        // second one.
        Set(m, M::mi_KillLimit, 4);
        Set(m, M::mi_InstanceKey, kManagerRecord);
        Set(m, M::mi_RosterValue, -1);
        // The first threshold is two kills, reached with the first wave; the receiver is then told
        // with kind 9, which Progress looks for.
        SetAt(m, M::mai_ProgressThreshold, 0, 2);
        SetAt(m, M::mao_ProgressReceivers, {0, 0}, RefOf(receiver));
        SetAt(m, M::mai_ProgressKind, {0, 0}, 9);
        Set(m, M::mi_AutoStart, 1);
        AI_Obj_ChangeExtendedFlags(managerObject, 0x1000, 0);
        AI_RaiseEvent(managerObject, kEventInit);
        AI_RaiseEvent(managerObject, kEventStart);
    }
    // The fixture takes the game state away before the world closes, so that the spawners' removal would
    // no longer reach their children: every child made goes first.
    void TearDown() override
    {
        for (const ObjRef child : made)
        {
            // Children killed in the test are already destroyed or gone, so only those still
            // standing are removed here.
            if (OBJ_GameObject* object = ObjectOf(child); object && !AI_Obj_WasDestroyed(object))
            {
                AI_Obj_Destroy(object);
            }
        }
        AI_Obj_ClearDestroyedList();
        HordeTest::TearDown();
    }
    static std::vector<ObjRef> Children(OBJ_GameObject* spawner)
    {
        std::vector<ObjRef> children;
        AI_Instance* self = AI_InstanceOfObject(spawner);
        for (std::int32_t i = 0; i < Get(self, S::mi_ChildCount); ++i)
        {
            children.push_back(GetAt(self, S::mao_Children, i));
        }
        return children;
    }
    // Besides collecting the present children of both spawners, this notes each new one in made,
    // once. TearDown relies on that list, so a test has to call this for each wave, or that wave's
    // survivors are not removed in time.
    std::vector<ObjRef> Living()
    {
        std::vector<ObjRef> all;
        for (OBJ_GameObject* spawner : spawners)
        {
            const std::vector<ObjRef> some = Children(spawner);
            all.insert(all.end(), some.begin(), some.end());
        }
        for (const ObjRef child : all)
        {
            if (std::find(made.begin(), made.end(), child) == made.end())
            {
                made.push_back(child);
            }
        }
        return all;
    }
    std::int32_t Kills()
    {
        std::int32_t kills = 0;
        for (OBJ_GameObject* spawner : spawners)
        {
            kills += Get(AI_InstanceOfObject(spawner), S::mi_KillCount);
        }
        return kills;
    }
    // A killing hurt, then the fall and the death played out.
    void Kill(ObjRef child)
    {
        Set(InstanceOf(child), H::mi_State, 53);
        AI_Message hurt{};
        hurt.id = 1;
        hurt.sender = RefOf(blade);
        hurt.f1 = 100.0f;
        // Bits 1 and 11 together make 2050.
        hurt.i1 = 2 | (1 << 11);
        std::int32_t answer = -1;
        fni_ActorInteraction_Hurt(manager, &answer, child, hurt);
        // At most six rounds, so an actor that never gets to 1200 cannot hang the test. The
        // instance is asked for before its state is read, because the child may be gone after a
        // frame.
        for (int i = 0; i < 6 && InstanceOf(child) && Get(InstanceOf(child), H::mi_State) != 1200; ++i)
        {
            TestActionKit::EndAction(ObjectOf(child));
            Frame();
        }
    }
    // Counts over all messages received since the start, so 1 means once in the whole test and not
    // once since the last look.
    long Progress()
    {
        return std::count_if(Received().begin(), Received().end(),
                             [&](const ReceivedMessage& r)
                             { return r.receiver == receiver && r.message.id == 2 && r.message.i1 == 9; });
    }

    std::array<OBJ_GameObject*, 2> spawners{};
    OBJ_GameObject* managerObject = nullptr;
    AI_Instance* m = nullptr;
    OBJ_GameObject* receiver = nullptr;
    OBJ_GameObject* blade = nullptr;
    // Children seen by Living, kept after they leave their spawner's list.
    std::vector<ObjRef> made;
};

TEST_F(HordeWaves, TheManagerRequestsWavesOfTwoUntilFourKillsStopTheGroup)
{
    // Sixty frames, a second at 60 a second, leave ample room for the attach delay of 0.2 and the
    // request delays of 0.1.
    Frames(60);
    std::vector<ObjRef> wave = Living();
    ASSERT_EQ(wave.size(), 2u) << "a wave of two after the attach delay";
    Frames(60);
    EXPECT_EQ(Living().size(), 2u) << "no request while two live";
    AI_Msg_SendFull(managerObject, 7, Plain(), nullptr, {}, {}, 0.0f, 0.0f, 1, 0);
    Frame();
    // The find also selects the record: the value is read next without a key, so the order
    // matters. With no kills yet, the running bit stands alone.
    ASSERT_NE(AI_InstRec_Find(kManagerRecord), 0);
    EXPECT_EQ(AI_InstRec_GetValue(), M::kSavedRunning);

    // The loop runs over the copy taken earlier, since the kills change the spawners' own lists.
    for (const ObjRef child : wave)
    {
        Kill(child);
    }
    EXPECT_EQ(Kills(), 2);
    Frames(60);
    EXPECT_EQ(Progress(), 1) << "the second kill is told once";
    // Asked again and not reused, because the old references name the dead; this also notes the
    // second wave for TearDown.
    wave = Living();
    ASSERT_EQ(wave.size(), 2u) << "a new wave after the kills";
    for (const ObjRef child : wave)
    {
        Kill(child);
    }
    EXPECT_EQ(Kills(), 4);
    Frames(60);
    EXPECT_NE(Get(m, M::mi_Flags) & M::kKillLimitReached, 0);
    EXPECT_NE(Get(m, M::mi_Flags) & M::kStopping, 0) << "the group stops";
    EXPECT_TRUE(Living().empty()) << "no wave past the kill limit";
    // The fourth kill is past the threshold of two as well, yet it is not told a second time.
    EXPECT_EQ(Progress(), 1);
    // Saved by a direct call this time; the record now holds the kill limit bit beside the running
    // one.
    M::MemSave(RefOf(managerObject));
    ASSERT_NE(AI_InstRec_Find(kManagerRecord), 0);
    EXPECT_EQ(AI_InstRec_GetValue(), M::kSavedRunning | M::kSavedKillLimit);
}

} // namespace horde_waves_test
