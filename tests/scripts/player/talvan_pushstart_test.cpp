// Taking hold of a block face or a lever in front of the player: the approach into the behaviour that
// works it, and each refusal (a wall beside the block, too far from the point, an object of unknown kind,
// a lever someone already holds) leaving nothing held.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_pushstart.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripts;

namespace talvan_pushstart_test
{
constexpr std::uint32_t kFace = 0x100;
constexpr std::uint32_t kLeverEdge = 0x80;
constexpr std::uint32_t kPushPullKey = 0x057CC71E;
constexpr std::uint32_t kTurnLeverKey = 0x3E000114;
constexpr MATH_Vector kFacingPlayer{0.0f, -1.0f, 0.0f};
constexpr MATH_Vector kAhead{0.0f, 1.0f, 0.0f};

class TalvanPushStartTest : public TalvanProbeTest
{
protected:
    TalvanPushStartTest()
    {
        m_otherModels = {&IO_Manager::kModel, &RotatingLeverEx::kModel};
        m_archiveItems = {{IO_Manager::kObjectKey, std::vector<std::uint8_t>(4, 0)}};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_manager = Actor(IO_Manager::kModel);
        MapObject(IO_Manager::kObjectKey, m_manager);
        NewRoom();
        Diag_SetObserver([](void* context, const char* text, const float*, int)
                         { static_cast<TalvanPushStartTest*>(context)->m_told += std::string(text) + "\n"; },
                         this);
    }
    void TearDown() override
    {
        Diag_SetObserver(nullptr, nullptr);
        Unlend();
        TalvanProbeTest::TearDown();
    }
    // A block face at y 0.6 in front of the player, from x -0.3 to the end, registered under the type.
    OBJ_GameObject* Block(float end, std::int32_t type)
    {
        OBJ_GameObject* block = AddEdges({Edge({-0.3f, 0.6f, 0.8f}, {end, 0.6f, 0.8f}, kFacingPlayer, kFace)});
        IO_Manager::fn_AddTypedIO(RefOf(m_manager), type, RefOf(block));
        return block;
    }
    // A lever arm along x at y -1.2 with the player 0.6 in front of it, where he stands to take it (the
    // lever's sight is -y: 1.2 along it and 0.6 back); the lever's script runs on the edge holder.
    OBJ_GameObject* Lever()
    {
        AI_Obj_SetPosition(m_player, {0.0f, -1.8f, 0.0f});
        OBJ_GameObject* holder = AddEdges({Edge({-0.3f, -1.2f, 0.8f}, {1.7f, -1.2f, 0.8f}, kFacingPlayer, kLeverEdge)});
        m_lever = Actor(RotatingLeverEx::kModel, false);
        m_holder = holder;
        holder->extended->ai = AI_InstanceOfObject(m_lever);
        IO_Manager::fn_AddTypedIO(RefOf(m_manager), 3, RefOf(holder));
        return holder;
    }
    // The lever's script goes back to its own object before the room goes.
    void Unlend()
    {
        if (m_holder)
        {
            m_holder->extended->ai = nullptr;
            m_holder = nullptr;
        }
    }
    AI_Function* Function(std::uint32_t key)
    {
        KeyCache<1> cache({{type::Function, key}});
        cache.Refresh();
        return cache.Function(0);
    }
    std::int32_t Start()
    {
        std::int32_t out = -1;
        Talvan::fn_TryStartPushPull(m_ref, &out, kAhead);
        return out;
    }
    AI_Function* Next() const
    {
        return ADDR32_ToPtrAs<AI_Function>(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0));
    }

    OBJ_GameObject* m_manager = nullptr;
    OBJ_GameObject* m_lever = nullptr;
    OBJ_GameObject* m_holder = nullptr;
    std::string m_told;
};

TEST_F(TalvanPushStartTest, ABlockInReachIsApproachedIntoThePushAndPull)
{
    OBJ_GameObject* block = Block(0.3f, 1);
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(block));
    EXPECT_EQ(Get(m_instance, Talvan::mi_PushPullType), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 25);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2501);
    EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStepCount), 1);
    EXPECT_EQ(Next(), Function(kPushPullKey));
    EXPECT_NE(Next(), nullptr);
    const MATH_Vector to = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
    EXPECT_NEAR(to.x, 0.0f, 1e-5f);
    EXPECT_NEAR(to.y, 0.0f, 1e-5f) << "the reach back from the face";
    EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToSight, 0).y, 1.0f, 1e-5f) << "facing the block";
    EXPECT_NEAR(GetAt(m_instance, Talvan::maf_JumpParams, 0), 0.25f, 1e-6f);
    EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), 293);
    EXPECT_TRUE(m_told.empty()) << m_told;
}

TEST_F(TalvanPushStartTest, RefusalsLeaveNothingHeld)
{
    struct Case
    {
        const char* what;
        float end;         // the face's far end: its middle, 0.6 in front, is the point to stand at
        bool wall;         // a wall beside the block, on the right
        std::int32_t type; // as registered
        std::int32_t out;
    };
    const Case cases[] = {
        {"0.7 from the point", 1.7f, false, 1, 1},
        {"0.8 from the point", 1.9f, false, 1, 0},
        {"a wall on one side", 0.3f, true, 1, 0},
        {"not registered", 0.3f, false, 0, 0},
        {"a walled block: forgotten, still approached", 0.3f, false, 9, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        Talvan::fn_SetState(m_ref, 0);
        m_told.clear();
        OBJ_GameObject* block = Block(c.end, c.type);
        if (c.wall)
        {
            AddFloor({0.3f, -0.5f, 0.0f}, {0.6f, 1.0f, 2.0f});
        }
        EXPECT_EQ(Start(), c.out);
        const bool held = c.out == 1 && c.type == 1;
        EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), held ? RefOf(block) : kNoObject);
        EXPECT_EQ(m_told.find("Unknown Pushpull type.") != std::string::npos, c.type == 9);
        IO_Manager::fn_RemoveTypedIO(RefOf(m_manager), c.type, RefOf(block));
    }
}

TEST_F(TalvanPushStartTest, AFreeLeverIsTakenAndOneInUseIsRefused)
{
    OBJ_GameObject* lever = Lever();
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(lever));
    EXPECT_EQ(Get(m_instance, Talvan::mi_PushPullType), 3);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 25);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2503);
    EXPECT_NEAR(var<float>(m_player, "mf_PushPullDistance"), 1.2f, 1e-6f);
    EXPECT_EQ(Next(), Function(kTurnLeverKey));
    EXPECT_NE(Next(), nullptr);
    const MATH_Vector to = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
    EXPECT_NEAR(to.x, 0.0f, 1e-5f);
    EXPECT_NEAR(to.y, -1.8f, 1e-5f);
    EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToSight, 0).y, 1.0f, 1e-5f) << "facing the arm";

    Talvan::fn_SetState(m_ref, 0);
    EXPECT_EQ(Start(), 0) << "the lever is held already";
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 0);
}

TEST_F(TalvanPushStartTest, RoomIsRefusedByAnythingButTheIgnoredObject)
{
    const MATH_Vector point{0.0f, 0.0f, 0.0f};
    std::int32_t out = -1;
    Talvan::fn_HasRoomToPush(m_ref, &out, point, kAhead, kNoObject);
    EXPECT_EQ(out, 1) << "an empty room";
    OBJ_GameObject* crate = AddFloor({-0.2f, 0.3f, 0.0f}, {0.2f, 0.5f, 1.5f});
    Talvan::fn_HasRoomToPush(m_ref, &out, point, kAhead, kNoObject);
    EXPECT_EQ(out, 1) << "between the two rays, and no object to ignore: the volume does not refuse";
    Talvan::fn_HasRoomToPush(m_ref, &out, point, kAhead, RefOf(crate));
    EXPECT_EQ(out, 1) << "only the ignored object there";
    AddFloor({-0.6f, 0.2f, 0.0f}, {-0.3f, 0.4f, 1.5f});
    Talvan::fn_HasRoomToPush(m_ref, &out, point, kAhead, RefOf(crate));
    EXPECT_EQ(out, 0) << "the left ray hits something else";
}
} // namespace talvan_pushstart_test
