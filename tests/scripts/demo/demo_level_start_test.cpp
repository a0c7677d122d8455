// The demo level's start as the game's start-up runs it, with the level as the start list: the level runs
// the game's models (the demo models only where no game model does the job), and they start the player up.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiload.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/loading/bigread.h"
#include "engine/loading/speedmode.h"
#include "engine/world/action.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldtables.h"
#include "scripts/all/tables.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/demo/demointerfaceskin_model.h"
#include "scripts/demo/models.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/diag_reports.h"
#include "tools/archive/bigwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace demo_level_start_test
{
class DemoLevelStartTest : public DemoTest
{
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        m_tables = std::make_unique<AiScriptGuard>(scripts::PlaceRows(scripts::AllTables()));
        ASSERT_TRUE(OpenBytes(tvm_tools::LayOutBig(tvm_tools::DemoEngineArchive({tvm_tools::kDemoLevelWorld})).bytes));
        LOA_BeginSpeedMode(BIG_GetHeader()->universeKey);
        ENG_UniverseInstance = AI_LoadInstanceByKey(BIG_GetHeader()->universeKey);
        LOA_EndSpeedMode();
        ASSERT_NE(ENG_UniverseInstance, nullptr);
        // The universe's first turn loads the start list anew, as the game's first frame does.
        ASSERT_NE(LoadStartListAiObject(tvm_tools::kDemoActor), nullptr);
    }
    void TearDown() override
    {
        DemoTest::TearDown();
        ENG_UniverseInstance = nullptr;
        m_tables.reset();
    }

    // Frames of 1/60 s on the clock's 1-ms grid, the universe first, inside the main loop as the game runs
    // them (so that a world change raises the objects' start events again); real time goes on with game time.
    static void RunFrames(int frames)
    {
        ENG_LoopRunning = 1;
        RunEngineFrames(frames);
        ENG_LoopRunning = 0;
    }

    // Where the super world's object of the key stands, and the way it faces.
    struct Placement
    {
        MATH_Vector at{}, sight{};
    };
    static Placement PlacementOf(std::uint32_t key)
    {
        Placement p;
        OBJ_GameObject* object = SuperWorldObject(key);
        EXPECT_NE(object, nullptr) << std::hex << key;
        if (object)
        {
            AI_Obj_GetPosition(object, &p.at);
            AI_Obj_GetSight(object, &p.sight);
        }
        return p;
    }

    // Lifts him over the walls where he stands, then drops him at (x, y): his body sweeps from where it
    // stood, so that nothing on the way stops him.
    static void DropOverTheWalls(OBJ_GameObject* player, float x, float y)
    {
        const float over = tvm_tools::kDemoRouteWallHeight + 0.5f;
        MATH_Vector at{};
        AI_Obj_GetPosition(player, &at);
        AI_Obj_SetPosition(player, MATH_Vector{at.x, at.y, over});
        RunFrames(1);
        AI_Obj_SetPosition(player, MATH_Vector{x, y, over});
    }
    // The spawner's first child, frame by frame until it is made, for at most `frames`; null if none was.
    static OBJ_GameObject* FirstChildWithin(OBJ_GameObject* spawner, int frames)
    {
        OBJ_GameObject* child = nullptr;
        for (int frame = 0; frame < frames && !child; ++frame)
        {
            RunFrames(1);
            child = scripts::ObjectOf(scripts::GetAt(spawner->extended->ai, scripts::Enemies_Spawner::mao_Children, 0));
        }
        return child;
    }

    // Takes the checkpoint: the player put at its place, its sector takes him.
    static ::testing::AssertionResult TakeTheCheckpoint(OBJ_GameObject* player)
    {
        const tvm_tools::DemoRouteBox& checkpoint = tvm_tools::kDemoRouteCheckpointBox;
        AI_Obj_SetPosition(player, MATH_Vector{checkpoint.at.x, checkpoint.at.y, 0.0f});
        RunFrames(30);
        if (scripts::Get(ENG_UniverseInstance, scripts::Universe::kEntryWorld) !=
            static_cast<std::int32_t>(tvm_tools::kDemoRouteCheckpointWorld))
        {
            return ::testing::AssertionFailure() << "the checkpoint was not taken";
        }
        return ::testing::AssertionSuccess();
    }
    // A retry as after a death in the hazard: the level re-initialised with him there, then the frames.
    static void Retry(OBJ_GameObject* player, int frames)
    {
        AI_Obj_SetPosition(player, MATH_Vector{0.0f, tvm_tools::kDemoRouteHazardBox.at.y, 0.0f});
        scripts::Set(ENG_UniverseInstance, scripts::Universe::kReinitRequest, 1);
        RunFrames(frames);
    }

    // A blow of the weapon on the player, as the demo's enemies send it: an attack hurt of 2, block type 0.
    static void SendBlow(OBJ_GameObject* player, OBJ_GameObject* weapon)
    {
        AI_Message blow{};
        AI_Msg_Reset(&blow);
        blow.id = 1;
        blow.sender = scripts::RefOf(weapon);
        blow.i1 = 0x14 | (5 << 11); // kind 4, sub-kind 1, side 5, block type 0
        blow.f1 = 2.0f;
        AI_Obj_GetPosition(weapon, &blow.vec1);
        AI_Msg_Send(player, &blow);
    }

private:
    std::unique_ptr<AiScriptGuard> m_tables;
};

// The game's models do the demo's former jobs: the player is the main actor (his registration through the
// interface object), the sector manager watches him and the combat manager has him as the player's side (his
// start-up), the main weapon is shown (the demo universe's progress) and is his sword, and his input goes on
// by the level's sector once his start-up has run.
TEST_F(DemoLevelStartTest, ThePlayerStartsHimselfUpThroughTheGamesModels)
{
    RunFrames(1);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    ASSERT_NE(player, nullptr);
    AI_Instance* self = player->extended->ai;
    ASSERT_TRUE(scripts::IsOfModel(self, scripts::Talvan::kModel));
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mb_InputOn), 0) << "his start-up holds it off";
    RunFrames(60);
    const scripts::ObjRef ref = scripts::RefOf(player);
    EXPECT_EQ(AI_Glob_GetObject(0), player);
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mb_InitDone), 1);
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mb_HasMainWeapon), 2);
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mb_InputOn), 1);
    // His sword is the weapon his local set-up lists first among the collected ones, and so his main weapon,
    // with a slot that lets his combo chain its first-button steps.
    const OBJ_GameObject* sword = SuperWorldObject(tvm_tools::kDemoActorWeapon);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mo_MainWeapon), scripts::RefOf(sword));
    std::int32_t blocked = 1;
    scripts::Talvan::fn_IsComboStepBlocked(ref, &blocked, 1, 0);
    EXPECT_EQ(blocked, 0) << "the combo's first step";

    const OBJ_GameObject* sectors = SuperWorldObject(scripts::Sector_Manager::kObjectKey);
    ASSERT_NE(sectors, nullptr);
    std::set<scripts::ObjRef> watched;
    for (std::uint32_t j = 0; j < scripts::Sector_Manager::kWatched; ++j)
    {
        watched.insert(scripts::GetAt(sectors->extended->ai, scripts::Sector_Manager::mao_Watched, j));
    }
    EXPECT_EQ(watched.count(ref), 1u) << "the sector manager watches him";
    const OBJ_GameObject* combat = SuperWorldObject(scripts::Combat_Manager::kObjectKey);
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(scripts::GetAt(combat->extended->ai, scripts::Combat_Manager::mao_Allies, 0), ref);
}

// An attack of his plays its animation's events once: the sword's blade hurts from the strike's 10th frame to
// its 30th and is off from then on, in the stance that follows too (an event track shorter than its animation
// would play again before the animation's end and leave the blade on).
TEST_F(DemoLevelStartTest, AStrikeSwitchesTheSwordOnForItsBladeFramesOnly)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* sword = SuperWorldObject(tvm_tools::kDemoActorWeapon);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(sword, nullptr);
    AI_Instance* self = player->extended->ai;
    scripts::Talvan::fn_EnterFightByAction(scripts::RefOf(player), 768);
    ASSERT_EQ(AI_Act_GetAction(player), tvm_tools::kDemoAttackActions[0]);
    std::vector<int> on;
    for (int frame = 1; frame <= 90; ++frame)
    {
        RunFrames(1);
        const bool active = scripts::GetAt(self, scripts::Talvan::mai_WeaponActive, 0) != 0;
        EXPECT_EQ(active, (AI_Col_GetZoneMaskA(sword) & 0x8) != 0) << "frame " << frame;
        if (active)
        {
            on.push_back(frame);
        }
    }
    ASSERT_FALSE(on.empty()) << "the blade never hurt";
    EXPECT_GE(on.front(), tvm_tools::kDemoStrikeFrom);
    EXPECT_LE(on.back(), tvm_tools::kDemoStrikeTo + 1);
    EXPECT_EQ(on.back() - on.front() + 1, static_cast<int>(on.size())) << "one stretch";
}

// The only demo model the level runs is the interface skin: the game's interface makes its effect without a
// material and leaves it to the game's data, which the demo's have no other way to give.
TEST_F(DemoLevelStartTest, TheLevelRunsNoDemoModelButTheInterfaceSkin)
{
    RunFrames(1);
    std::set<std::string> demo;
    WOR_Table_ForEach(&g_SuperWorld->ai,
                      [&](OBJ_GameObject* object)
                      {
                          for (const scripts::ModelDescription* model : scripts::demo::kModels)
                          {
                              if (scripts::IsOfModel(object->extended->ai, *model))
                              {
                                  demo.insert(model->name);
                              }
                          }
                      });
    EXPECT_EQ(demo, std::set<std::string>{scripts::DemoInterfaceSkin::kModel.name});
}

// The set-up checks of the level's models find what they ask of their objects: the door's and the spawners'
// extended flags (the recorder's AI state, and the sliding door's position) among them.
TEST_F(DemoLevelStartTest, TheModelsSetUpChecksFindTheExtendedFlagsTheyAskFor)
{
    std::vector<std::string> reports;
    scripts::Diag_SetObserver([](void* context, const char* text, const float*, int)
                              { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                              &reports);
    RunFrames(60);
    scripts::Diag_SetObserver(nullptr, nullptr);
    std::vector<std::string> flags;
    for (const std::string& report : reports)
    {
        if (report.find("extended flag") != std::string::npos)
        {
            flags.push_back(report);
        }
    }
    EXPECT_EQ(flags, std::vector<std::string>{});
}

// A re-initialisation of the level before any checkpoint (a retry after a death, a map change to the list
// already loaded) puts the player back at his start, wherever he was: his start is his initial matrix.
TEST_F(DemoLevelStartTest, AReinitialisationBeforeAnyCheckpointPutsThePlayerBackAtHisStart)
{
    RunFrames(60);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    ASSERT_NE(player, nullptr);
    AI_Obj_SetPosition(player, MATH_Vector{2.0f, -50.0f, 0.0f});
    scripts::Set(ENG_UniverseInstance, scripts::Universe::kReinitRequest, 1);
    RunFrames(30);
    MATH_Vector at{};
    AI_Obj_GetPosition(player, &at);
    EXPECT_NEAR(at.x, tvm_tools::kDemoActorStart.x, 0.05f);
    EXPECT_NEAR(at.y, tvm_tools::kDemoActorStart.y, 0.05f);
}

// A blow that kills him, as the demo's enemies send it (an attack hurt, his last life point gone), ends in the
// game-over page: his death plays, the loss goes to the in-game menu, which asks the shell for the page. The
// page's "Retry" (the in-game menu's command 6) re-initialises the level, which puts him back at his start
// with his life.
TEST_F(DemoLevelStartTest, AKillingBlowEndsInTheGameOverPageWhoseRetryPutsThePlayerBackAtHisStart)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* sword = SuperWorldObject(tvm_tools::kDemoActorWeapon);
    OBJ_GameObject* menu = SuperWorldObject(scripts::MenuInGame::kObjectKey);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(menu, nullptr);
    AI_Instance* self = player->extended->ai;
    const std::int32_t life = scripts::Get(self, scripts::Talvan::mi_Life);
    // Out in the gallery, placed as a respawn places him (his collision keeps him there).
    const MATH_Vector gallery{0.0f, -26.0f, 0.0f};
    AI_Obj_SetPosition(player, gallery);
    AI_Col_SetZoneMatrixPosition(player, gallery);
    static std::vector<int> menuMessages;
    menuMessages.clear();
    const AI_ShellHooks before = AI_GetShellHooks();
    AI_ShellHooks shell = before;
    shell.sendMenuMessage = [](int message, int)
    {
        menuMessages.push_back(message);
        return 0;
    };
    AI_SetShellHooks(shell);
    scripts::Set(self, scripts::Talvan::mi_Life, 1);
    SendBlow(player, sword);
    std::set<int> actions;
    for (int frame = 0; frame < 900 && std::count(menuMessages.begin(), menuMessages.end(), 6) == 0; ++frame)
    {
        RunFrames(1);
        actions.insert(AI_Act_GetAction(player));
    }
    ASSERT_EQ(std::count(menuMessages.begin(), menuMessages.end(), 6), 1) << "no game-over page asked for";
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mi_Life), 0);
    EXPECT_TRUE(actions.count(475) && actions.count(476)) << "his death by a blow";
    EXPECT_EQ(scripts::Get(menu->extended->ai, scripts::MenuInGame::mb_GameOver), 1);
    MATH_Vector at{};
    AI_Obj_GetPosition(player, &at);
    EXPECT_GT(std::hypot(at.x - tvm_tools::kDemoActorStart.x, at.y - tvm_tools::kDemoActorStart.y), 10.0f)
        << "he died at " << at.x << " " << at.y;

    AI_Message retry{};
    AI_Msg_Reset(&retry);
    retry.id = 50;
    retry.i1 = 6;
    AI_Msg_Send(menu, &retry);
    for (int frame = 0; frame < 120; ++frame)
    {
        RunFrames(1);
        AI_Obj_GetPosition(player, &at);
        if (std::hypot(at.x - tvm_tools::kDemoActorStart.x, at.y - tvm_tools::kDemoActorStart.y) < 0.05f)
        {
            break;
        }
    }
    AI_SetShellHooks(before);
    EXPECT_NEAR(at.x, tvm_tools::kDemoActorStart.x, 0.05f);
    EXPECT_NEAR(at.y, tvm_tools::kDemoActorStart.y, 0.05f);
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mi_Life), life) << "his life back";
    EXPECT_EQ(scripts::Get(menu->extended->ai, scripts::MenuInGame::mb_GameOver), 0);
}

// A blow on his held block, as the demo's enemies send it (an attack hurt of block type 0): his fight
// parries it, and the parry (517 to 521 by the blow's side) holds him its half-second before the block's
// stance (523) comes back with the button still held; the blow takes no life. A parry his fight may take
// over at once never shows: the block's step puts 523 back in the same frame.
TEST_F(DemoLevelStartTest, ABlowOnHisHeldBlockShowsHisParryAndTakesNoLife)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* sword = SuperWorldObject(tvm_tools::kDemoActorWeapon);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(sword, nullptr);
    AI_Instance* self = player->extended->ai;
    const AI_ShellHooks before = AI_GetShellHooks();
    AI_ShellHooks blockHeld = before;
    blockHeld.isButtonDown = [](int pad, int bit) { return pad == 0 && bit == 5 ? 1 : 0; };
    AI_SetShellHooks(blockHeld);
    // The strike that draws his sheathed sword, then the block.
    scripts::Talvan::fn_EnterFightByAction(scripts::RefOf(player), tvm_tools::kDemoDrawAttackAction);
    constexpr int kBlock = 523;
    for (int frame = 0; frame < 180 && AI_Act_GetAction(player) != kBlock; ++frame)
    {
        RunFrames(1);
    }
    ASSERT_EQ(AI_Act_GetAction(player), kBlock);
    const std::int32_t life = scripts::Get(self, scripts::Talvan::mi_Life);

    SendBlow(player, sword);
    std::vector<int> actions;
    for (int frame = 0; frame < 60; ++frame)
    {
        RunFrames(1);
        actions.push_back(AI_Act_GetAction(player));
    }
    AI_SetShellHooks(before);
    const auto parry = [](int action) { return action == 517 || (action >= 519 && action <= 521); };
    const auto first = std::find_if(actions.begin(), actions.end(), parry);
    ASSERT_TRUE(first != actions.end()) << "no parry";
    EXPECT_LE(first - actions.begin(), 2) << "the parry comes with the blow";
    const auto end = std::find_if_not(first, actions.end(), parry);
    EXPECT_GE(end - first, 25) << "the parry holds him";
    ASSERT_TRUE(end != actions.end()) << "the parry never ends";
    EXPECT_EQ(*end, kBlock) << "the block comes back";
    EXPECT_EQ(scripts::Get(self, scripts::Talvan::mi_Life), life);
}

// The Disciple's blows carry their direction: brought into its sector and up to the Disciple made there, the
// player stands while it strikes at him; its blows take his life, and none is reported without a direction
// (its attacks' items hold it, as its model reads it for the hurt it sends).
TEST_F(DemoLevelStartTest, TheDisciplesBlowsCarryTheirDirection)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    ASSERT_NE(player, nullptr);
    AI_Instance* self = player->extended->ai;
    // Into the gallery over the ledge and the hall's end wall, landing in the Disciple's sector.
    const tvm_tools::DemoRouteBox& sector = tvm_tools::kDemoRouteDiscipleBox;
    DropOverTheWalls(player, sector.at.x, sector.at.y);
    RunFrames(90);
    // Up to the Disciple, which waits for him some way off.
    AI_Obj_SetPosition(player, MATH_Vector{sector.at.x, tvm_tools::kDemoRouteDiscipleAt.y + 3.0f, 0.0f});
    const std::int32_t life = scripts::Get(self, scripts::Talvan::mi_Life);
    std::vector<std::string> reports;
    scripts::Diag_SetObserver([](void* context, const char* text, const float*, int)
                              { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                              &reports);
    for (int frame = 0; frame < 1200 && scripts::Get(self, scripts::Talvan::mi_Life) >= life; ++frame)
    {
        RunFrames(1);
    }
    scripts::Diag_SetObserver(nullptr, nullptr);
    EXPECT_LT(scripts::Get(self, scripts::Talvan::mi_Life), life) << "no blow of the Disciple's landed";
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "DISCIPLE:: Invalid Attack Direction"), 0);
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The move stick of pad 0 for the shell hooks, whose callbacks take no context.
float g_stick[2] = {0.0f, 0.0f};

// In his block the stick moves him: with the block held, his fight plays the block's move (529), whose layers
// his strafe weights by the angle between the stick's move and his facing, so that he goes the stick's way
// at a walk whichever side of him it points to, keeping his facing (without a target nothing turns him). A
// move whose slot stood would hold him where he blocks, whatever the stick.
TEST_F(DemoLevelStartTest, WithTheBlockHeldTheStickMovesHimItsWayWhileHeKeepsHisFacing)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    ASSERT_NE(player, nullptr);
    AI_Instance* self = player->extended->ai;
    const AI_ShellHooks before = AI_GetShellHooks();
    AI_ShellHooks pad = before;
    pad.isButtonDown = [](int p, int bit) { return p == 0 && bit == 5 ? 1 : 0; };
    pad.getStickVector = [](int p, int stick, float* vector)
    {
        const bool move = p == 0 && stick == 0;
        vector[0] = move ? g_stick[0] : 0.0f;
        vector[1] = move ? g_stick[1] : 0.0f;
        vector[2] = 0.0f;
    };
    g_stick[0] = g_stick[1] = 0.0f;
    AI_SetShellHooks(pad);
    scripts::Talvan::fn_EnterFightByAction(scripts::RefOf(player), tvm_tools::kDemoDrawAttackAction);
    constexpr int kBlock = 523, kBlockMove = 529;
    for (int frame = 0; frame < 180 && AI_Act_GetAction(player) != kBlock; ++frame)
    {
        RunFrames(1);
    }
    ASSERT_EQ(AI_Act_GetAction(player), kBlock);
    // The stick's four ways (forward is -y on it), each held a second, then let go (the block's still stance
    // comes back between them).
    struct Case
    {
        const char* name;
        float x, y;
    };
    const Case cases[] = {{"forward", 0.0f, -1.0f}, {"back", 0.0f, 1.0f}, {"left", -1.0f, 0.0f}, {"right", 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Placement from = PlacementOf(tvm_tools::kDemoActor);
        g_stick[0] = c.x;
        g_stick[1] = c.y;
        int moving = 0;
        for (int frame = 0; frame < 60; ++frame)
        {
            RunFrames(1);
            moving += AI_Act_GetAction(player) == kBlockMove ? 1 : 0;
        }
        const Placement to = PlacementOf(tvm_tools::kDemoActor);
        const MATH_Vector way = scripts::Get(self, scripts::Talvan::mv_FightMove);
        g_stick[0] = g_stick[1] = 0.0f;
        RunFrames(20);
        EXPECT_GE(moving, 55) << "in the block's move";
        const MATH_Vector went{to.at.x - from.at.x, to.at.y - from.at.y, 0.0f};
        const float length = std::max(std::hypot(went.x, went.y), 1e-6f), wayLength = std::hypot(way.x, way.y);
        EXPECT_GT(length, 1.2f) << "a walk's second";
        ASSERT_GT(wayLength, 0.5f) << "the stick's move";
        EXPECT_GT((went.x * way.x + went.y * way.y) / (length * wayLength), 0.95f)
            << "went " << went.x << " " << went.y << ", the stick's way " << way.x << " " << way.y;
        EXPECT_LT(Distance(to.sight, from.sight), 1e-3f) << "his facing";
        EXPECT_EQ(AI_Act_GetAction(player), kBlock) << "the stick let go";
    }
    AI_SetShellHooks(before);
}

// A re-initialisation of the level before any checkpoint puts the door, the lever and the pickup back where
// the level starts them, wherever the game had left them (the door raised, the lever turned a quarter, the
// pickup carried off): each keeps its start as its initial matrix, and its model's start reads its rest pose
// from there (the pickup hovers about its place again).
TEST_F(DemoLevelStartTest, AReinitialisationBeforeAnyCheckpointPutsTheDoorTheLeverAndThePickupBack)
{
    RunFrames(60);
    struct Case
    {
        const char* name;
        std::uint32_t key;
        MATH_Vector moveBy, sight;
        float near; // how far from its start it may stand (the pickup's hover)
    };
    const Case cases[] = {{"door", tvm_tools::kDemoRouteDoor, {0, 0, tvm_tools::kDemoRouteDoorRise}, {}, 1e-3f},
                          {"lever", tvm_tools::kDemoRouteLever, {}, {1, 0, 0}, 1e-3f},
                          {"pickup", tvm_tools::kDemoRoutePickup, {2, -1, 0.5f}, {}, 0.5f}};
    std::vector<Placement> start;
    for (const Case& c : cases)
    {
        start.push_back(PlacementOf(c.key));
        OBJ_GameObject* object = SuperWorldObject(c.key);
        ASSERT_NE(object, nullptr) << c.name;
        const MATH_Vector at = start.back().at;
        AI_Obj_SetPosition(object, MATH_Vector{at.x + c.moveBy.x, at.y + c.moveBy.y, at.z + c.moveBy.z});
        if (c.sight.x != 0 || c.sight.y != 0 || c.sight.z != 0)
        {
            AI_Obj_SetSight(object, c.sight);
        }
    }
    EXPECT_NEAR(start[0].at.z, tvm_tools::kDemoRouteWallHeight / 2, 1e-3f) << "the door starts shut";
    scripts::Set(ENG_UniverseInstance, scripts::Universe::kReinitRequest, 1);
    RunFrames(30);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const Placement now = PlacementOf(cases[i].key);
        EXPECT_LT(Distance(now.at, start[i].at), cases[i].near) << now.at.x << " " << now.at.y << " " << now.at.z;
        EXPECT_LT(Distance(now.sight, start[i].sight), 1e-3f);
    }
    const tvm_tools::Vec3 place = tvm_tools::kDemoRoutePickupAt;
    EXPECT_LT(Distance(PlacementOf(tvm_tools::kDemoRoutePickup).at, MATH_Vector{place.x, place.y, place.z}), 0.5f)
        << "the pickup hovers about its place";
}

// A death after the checkpoint, and another: each re-initialisation of the level puts the player back at the
// checkpoint, the second as the first (a sector takes the restore once in each load, not once for good), and
// what the door saved at the checkpoint (opening: saved as open) is still there for its start to restore (what
// the objects save in answer to the checkpoint is committed; a re-initialisation drops every record that is
// not).
TEST_F(DemoLevelStartTest, EveryReinitialisationAfterTheCheckpointGoesBackToWhatItSaved)
{
    constexpr std::int32_t kDoorOpen = 6;
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* door = SuperWorldObject(tvm_tools::kDemoRouteDoor);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(door, nullptr);
    AI_Msg_SendId(door, scripts::objects::kMsgSwitchOn, 0);
    RunFrames(5);
    const tvm_tools::DemoRouteBox& checkpoint = tvm_tools::kDemoRouteCheckpointBox;
    ASSERT_TRUE(TakeTheCheckpoint(player));
    // The state bits of the door's saved value, -1 without one.
    const auto doorSaved = [&]
    {
        AI_ProcedureScope scope(door, door->extended->ai);
        const bool saved = AI_InstRec_Find(static_cast<std::int32_t>(tvm_tools::kDemoRouteDoor)) != 0 &&
                           AI_InstRec_TestFlags(AI_kRecValueSet) != 0;
        return saved ? AI_InstRec_GetValue() & 0xF : -1;
    };
    ASSERT_EQ(doorSaved(), kDoorOpen) << "the door saved nothing at the checkpoint";
    for (int death = 1; death <= 2; ++death)
    {
        SCOPED_TRACE(death);
        Retry(player, 30);
        MATH_Vector at{};
        AI_Obj_GetPosition(player, &at);
        EXPECT_NEAR(at.x, checkpoint.at.x, 0.05f);
        EXPECT_NEAR(at.y, checkpoint.at.y, 0.05f);
        EXPECT_EQ(doorSaved(), kDoorOpen) << "the door's state from the checkpoint dropped";
    }
}

// The level's world settings: none selected on the way to the checkpoint; taking it selects its world's
// variants (groups 0x100, 0x200 and 0x400, each variant 1), and a retry's restore leaves them selected.
TEST_F(DemoLevelStartTest, TheCheckpointSelectsItsWorldsVariantsAndARetryKeepsThem)
{
    WOR_ClearVariants();
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    ASSERT_NE(player, nullptr);
    constexpr std::uint16_t kGroups[] = {0x100, 0x200, 0x400};
    for (const std::uint16_t group : kGroups)
    {
        EXPECT_EQ(WOR_GetVariant(group), -1) << std::hex << group << " selected before the checkpoint";
    }
    const auto expectSelected = [&](const char* when)
    {
        for (const std::uint16_t group : kGroups)
        {
            EXPECT_EQ(WOR_GetVariant(group), 1) << std::hex << group << " " << when;
        }
    };
    ASSERT_TRUE(TakeTheCheckpoint(player));
    expectSelected("at the checkpoint");
    Retry(player, 30);
    expectSelected("after a retry");
}

// Running at the run wall with the walling button held, the walling start carries him onto it in one step
// that plays the entry action fitted to the step's time: from where he is to 0.49 off the wall at 7 a second.
// From the probe's 2-m reach, as the level's route starts it, from the 1.3 of the demo room's row, and from a
// metre, the fit stays within the animation's 255 frames a second: no "Frequency was too high" clamp, the
// entry plays at the rate that fits it.
TEST_F(DemoLevelStartTest, TheWallRunEntryFitsItsStepOntoTheWallWithoutTheFrequencyClamp)
{
    constexpr float kStepSpeed = 7.0f, kOffTheWall = 0.49f;
    RunFrames(60);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    ASSERT_NE(player, nullptr);
    AI_Instance* self = player->extended->ai;
    DiagReports reports;
    for (const float away : {1.9f, 1.3f, 1.0f})
    {
        SCOPED_TRACE(away);
        reports.Clear();
        const float y = (tvm_tools::kDemoRouteRunWallNorth + tvm_tools::kDemoRouteRunWallSouth) / 2;
        AI_Obj_SetPosition(player, MATH_Vector{tvm_tools::kDemoRouteRunWallX - away, y, 0.0f});
        const MATH_Vector run{kStepSpeed, 0.0f, 0.0f};
        AI_Dyn_SetSpeed(player, &run);
        scripts::Talvan::fn_SetAction(scripts::RefOf(player), tvm_tools::kDemoRunAction);
        scripts::Set(self, scripts::Talvan::mf_StickStrength, 1.0f);
        std::int32_t started = 0;
        scripts::Talvan::fn_GotoWallingEntry(scripts::RefOf(player), &started, MATH_Vector{1.0f, 0.0f, 0.0f});
        ASSERT_EQ(started, 1);
        EXPECT_EQ(AI_Act_GetAction(player), tvm_tools::kDemoWallRunEntryAction);
        const float step = (away - kOffTheWall) / kStepSpeed;
        EXPECT_NEAR(AI_Ani_GetSpeed(player, 0), tvm_tools::kDemoWallRunEntryFrames / step, 0.5f);
        EXPECT_EQ(reports.Holding({"Frequency"}), std::vector<std::string>{});
    }
}

// After the checkpoint a retry puts him at the checkpoint's place, facing on toward the save point: the save
// question waits until he walks into its sector, whatever carries him up to a metre on from where he stands
// (a push, a stumble, his first steps).
TEST_F(DemoLevelStartTest, ARetryAtTheCheckpointAsksToSaveOnlyOnceHeWalksIntoTheSavePoint)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* save = SuperWorldObject(tvm_tools::kDemoRouteSaveSector);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(save, nullptr);
    const tvm_tools::DemoRouteBox& checkpoint = tvm_tools::kDemoRouteCheckpointBox;
    ASSERT_TRUE(TakeTheCheckpoint(player));
    Retry(player, 60);
    const auto asked = [&]
    { return (scripts::Get(save->extended->ai, scripts::Sector::mi_StateFlags) & scripts::Sector::kTriggered) != 0; };
    MATH_Vector at{}, sight{};
    AI_Obj_GetPosition(player, &at);
    AI_Obj_GetSight(player, &sight);
    EXPECT_NEAR(at.y, checkpoint.at.y, 0.05f);
    EXPECT_LT(sight.y, -0.99f) << "facing on down the corridor";
    for (const float on : {0.0f, 0.5f, 1.0f})
    {
        AI_Obj_SetPosition(player, MATH_Vector{at.x, at.y - on, at.z});
        RunFrames(10);
        EXPECT_FALSE(asked()) << on << " on from his place";
    }
    AI_Obj_SetPosition(player, MATH_Vector{tvm_tools::kDemoRouteSaveBox.at.x, tvm_tools::kDemoRouteSaveBox.at.y, 0.0f});
    RunFrames(10);
    EXPECT_TRUE(asked()) << "walking into the save point";
}

// Puts the player there as a respawn does: his collision follows him, so he stays.
void PutPlayerAt(OBJ_GameObject* player, const MATH_Vector& at)
{
    AI_Obj_SetPosition(player, at);
    AI_Col_SetZoneMatrixPosition(player, at);
}

// Whether the object is out of the update and so off the display: how a collected pickup goes.
bool Gone(const OBJ_GameObject* object)
{
    return (object->secondFlags & OBJ_SF_HIDDEN) && !(object->secondFlags & OBJ_SF_FILED);
}

// How wide the object is drawn: its geometry's width along x times its placement's scale.
float DrawnWidth(OBJ_GameObject* object)
{
    const DISP_Geometry* geometry = DISP_GeometryOf(object->base->visual->graphicObject);
    EXPECT_NE(geometry, nullptr);
    if (!geometry || geometry->vertexCount == 0)
    {
        return 0.0f;
    }
    float low = geometry->positions[0].x, high = low;
    for (std::uint32_t v = 1; v < geometry->vertexCount; ++v)
    {
        low = std::min(low, geometry->positions[v].x);
        high = std::max(high, geometry->positions[v].x);
    }
    MATH_Vector scale{};
    MATH_MatrixGetScale(&scale, &object->matrices[0]);
    return (high - low) * scale.x;
}

// The level's pickup as a player meets it: it hovers about its place from the level's start, long before he
// gets there, and pulses from 0.8 to 1.2 of its size and back each second; he walks into it and it is
// collected: its collection plays for its 2.5 s, then it leaves the update and the display, for good.
TEST_F(DemoLevelStartTest, ThePickupHoversFromTheStartAndGoesForGoodOnceHeWalksIntoIt)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* pickup = SuperWorldObject(tvm_tools::kDemoRoutePickup);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(pickup, nullptr);
    const tvm_tools::Vec3 place = tvm_tools::kDemoRoutePickupAt;
    const MATH_Vector rest{place.x, place.y, place.z};
    const MATH_Vector before = PlacementOf(tvm_tools::kDemoRoutePickup).at;
    RunFrames(30);
    const MATH_Vector later = PlacementOf(tvm_tools::kDemoRoutePickup).at;
    EXPECT_GT(Distance(before, later), 0.01f) << "it rests unmoved until he comes";
    EXPECT_LT(Distance(later, rest), 0.5f) << "it hovers about its place";
    EXPECT_FALSE(Gone(pickup));
    constexpr float kSize = 0.6f;
    float least = 2.0f, most = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        RunFrames(1);
        least = std::min(least, DrawnWidth(pickup));
        most = std::max(most, DrawnWidth(pickup));
    }
    EXPECT_NEAR(least, 0.8f * kSize, 0.01f);
    EXPECT_NEAR(most, 1.2f * kSize, 0.01f);

    PutPlayerAt(player, MATH_Vector{place.x, place.y, 0.0f});
    RunFrames(140);
    EXPECT_FALSE(Gone(pickup)) << "its collection plays first";
    RunFrames(20);
    EXPECT_TRUE(Gone(pickup)) << "collected";
    RunFrames(300);
    EXPECT_TRUE(Gone(pickup)) << "back after its collection";
}

// A re-initialisation of the level (a retry after a death) after he collected the pickup: before any
// checkpoint it puts the pickup back, hovering about its place; after the checkpoint, which saved it as
// collected, the pickup stays gone, whether he walked on or still stands in the checkpoint's box (the
// checkpoint commits what the objects saved as its own notification comes back, not at his leaving).
TEST_F(DemoLevelStartTest, AReinitialisationShowsThePickupAsTheLastCheckpointSavedIt)
{
    struct Case
    {
        const char* name;
        bool checkpoint; // taken before the retry
        bool walksOn;    // out of its box before the retry
    };
    const Case cases[] = {{"before the checkpoint", false, false},
                          {"after the checkpoint, walking on", true, true},
                          {"after the checkpoint, standing in its box", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RunFrames(300);
        OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
        OBJ_GameObject* pickup = SuperWorldObject(tvm_tools::kDemoRoutePickup);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(pickup, nullptr);
        const tvm_tools::Vec3 place = tvm_tools::kDemoRoutePickupAt;
        PutPlayerAt(player, MATH_Vector{place.x, place.y, 0.0f});
        RunFrames(300);
        ASSERT_TRUE(Gone(pickup)) << "not collected";
        if (c.checkpoint)
        {
            const tvm_tools::DemoRouteBox& checkpoint = tvm_tools::kDemoRouteCheckpointBox;
            PutPlayerAt(player, MATH_Vector{checkpoint.at.x, checkpoint.at.y, 0.0f});
            RunFrames(10);
            if (c.walksOn)
            {
                PutPlayerAt(player, MATH_Vector{checkpoint.at.x, checkpoint.at.y - checkpoint.half.y - 1.5f, 0.0f});
            }
            RunFrames(30);
            ASSERT_EQ(scripts::Get(ENG_UniverseInstance, scripts::Universe::kEntryWorld),
                      static_cast<std::int32_t>(tvm_tools::kDemoRouteCheckpointWorld))
                << "the checkpoint was not taken";
        }
        scripts::Set(ENG_UniverseInstance, scripts::Universe::kReinitRequest, 1);
        RunFrames(10);
        EXPECT_EQ(Gone(pickup), c.checkpoint);
        const MATH_Vector before = PlacementOf(tvm_tools::kDemoRoutePickup).at;
        RunFrames(30);
        EXPECT_EQ(Gone(pickup), c.checkpoint);
        if (!c.checkpoint)
        {
            EXPECT_GT(Distance(before, PlacementOf(tvm_tools::kDemoRoutePickup).at), 0.01f) << "it hovers again";
        }
    }
}

// The Horde's side-steps carry it sideways, as its model counts on to reach its place round the main actor:
// 108 to its left and 109 to its right, by 1 in their half-second, none of it along its sight. (Side-steps
// that stood in place had the model step again and again, seconds long, without attacking.)
TEST_F(DemoLevelStartTest, TheHordesSideStepsCarryItToEitherSide)
{
    RunFrames(300);
    OBJ_GameObject* horde = SuperWorldObject(tvm_tools::kDemoHordeTemplate);
    ASSERT_NE(horde, nullptr);
    struct Case
    {
        int action;
        float left; // along the body's left, its x axis (its sight is its -y axis)
    };
    for (const Case c : {Case{108, 1.0f}, Case{109, -1.0f}})
    {
        SCOPED_TRACE(c.action);
        const MATH_Matrix from = horde->matrices[0];
        ACT_SetAction(horde, c.action, 1, nullptr);
        RunFrames(30);
        ASSERT_EQ(AI_Act_GetAction(horde), c.action);
        const float dx = horde->matrices[0].m[3][0] - from.m[3][0], dy = horde->matrices[0].m[3][1] - from.m[3][1];
        EXPECT_NEAR(dx * from.m[0][0] + dy * from.m[0][1], c.left, 0.1f);
        EXPECT_NEAR(dx * from.m[1][0] + dy * from.m[1][1], 0.0f, 0.1f) << "none along the sight";
    }
}

// The level's Horde comes at the player as he enters its sector: made at its spawn point before the court's
// doorway, facing him, it stands up there (none of a wall entry's actions: no wall stands there to enter from
// or leave) and goes for him within half a second of his landing among them. (Entering as from a wall, it
// idled up to two seconds, then held and left a wall, while he ran up to its spot.)
TEST_F(DemoLevelStartTest, TheLevelsHordeGoesForThePlayerAsHeEntersItsSector)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* spawner = SuperWorldObject(tvm_tools::kDemoRouteHordeSpawner);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(spawner, nullptr);
    // Over the walls to the court's sector; he drops into it.
    DropOverTheWalls(player, 0.0f, tvm_tools::kDemoRouteHordeBox.at.y);
    OBJ_GameObject* horde = FirstChildWithin(spawner, 90);
    ASSERT_NE(horde, nullptr) << "never made";
    MATH_Vector at{};
    const tvm_tools::Vec3 spawn = tvm_tools::kDemoRouteHordeAt;
    AI_Obj_GetPosition(horde, &at);
    EXPECT_LT(Distance(at, MATH_Vector{spawn.x, spawn.y, spawn.z}), 0.5f) << "made at its spawn point";
    const auto isWallEntry = [](int a) { return (a >= 5 && a <= 17) || (a >= 37 && a <= 40); };
    const auto isMove = [](int a) { return (a >= 94 && a <= 99) || a == 110 || a == 111 || a == 114; };
    std::set<int> played;
    int landed = -1, moved = -1;
    for (int frame = 0; frame < 120 && moved < 0; ++frame)
    {
        RunFrames(1);
        played.insert(AI_Act_GetAction(horde));
        AI_Obj_GetPosition(player, &at);
        landed = landed < 0 && at.z < 0.01f ? frame : landed;
        moved = isMove(AI_Act_GetAction(horde)) ? frame : -1;
    }
    EXPECT_TRUE(std::none_of(played.begin(), played.end(), isWallEntry)) << "it played a wall's action";
    ASSERT_GE(landed, 0) << "he never landed";
    ASSERT_GE(moved, 0) << "it never went for him";
    EXPECT_LE(moved - landed, 30) << "it went for him " << moved - landed << " frames after his landing";
}

// The Disciple's dead body goes out of the collisions: its death ends in its dead body (100), whose start
// sends it the body's kill, on which its model marks it dead and switches its body's geometry and its zones
// off, so that nobody runs into what lies there and it meets nothing.
TEST_F(DemoLevelStartTest, TheDisciplesDeadBodyGoesOutOfTheCollisions)
{
    RunFrames(300);
    OBJ_GameObject* player = SuperWorldObject(tvm_tools::kDemoActor);
    OBJ_GameObject* spawner = SuperWorldObject(tvm_tools::kDemoRouteDiscipleSpawner);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(spawner, nullptr);
    // Over the walls into the Disciple's sector, where it is made.
    DropOverTheWalls(player, tvm_tools::kDemoRouteDiscipleBox.at.x, tvm_tools::kDemoRouteDiscipleBox.at.y);
    OBJ_GameObject* disciple = FirstChildWithin(spawner, 120);
    ASSERT_NE(disciple, nullptr) << "never made";
    RunFrames(30);
    EXPECT_NE(AI_Col_GetGeometryFlags(disciple), 0) << "a living Disciple's body is met";
    EXPECT_NE(AI_Col_GetZoneMaskA(disciple), 0);
    // A kill from outside (its second integer set): its life goes, its death plays.
    AI_Message kill{};
    AI_Msg_Reset(&kill);
    kill.id = 8;
    kill.i1 = 101;
    kill.i2 = 1;
    AI_Msg_Send(disciple, &kill);
    int lies = -1;
    for (int frame = 0; frame < 240 && lies < 0; ++frame)
    {
        RunFrames(1);
        lies = AI_Act_GetAction(disciple) == 100 ? frame : -1;
    }
    ASSERT_GE(lies, 0) << "its death never ended in its dead body";
    RunFrames(5);
    EXPECT_EQ(scripts::Get(disciple->extended->ai, scripts::Disciple::mi_Dead), 1);
    EXPECT_EQ(AI_Col_GetGeometryFlags(disciple), 0) << "its dead body is still met";
    EXPECT_EQ(AI_Col_GetZoneMaskA(disciple), 0) << "its zones still meet";
}

} // namespace demo_level_start_test
