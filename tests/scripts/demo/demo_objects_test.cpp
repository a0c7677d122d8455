// The demo's compiled objects with the game's script tables installed, loaded with the start list as the
// game loads them: the scripted prop, whose function files come from the main world's bin without nodes
// and whose compiled twins count its frames and its initialisation; the FX Director, Probe and Trigger,
// whose compiled twins do what their nodes do (demo_checks.h); and Echo, an Enemies_FXCopy instance that
// copies its template to its own placement and stops both after its duration; the Director, whose
// compiled twin plays the Spinner scene; the effects cube and the moving prop, whose compiled twins run
// their effect rigs (demofx_checks.h); the Clock, whose compiled twin writes the game time; the Fountain,
// whose compiled twin adds its emitter entries; Stagehand, whose compiled twin plays Cue's sequence and
// grabs the rope.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airun.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "engine/base/engclock.h"
#include "engine/display/visual.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/speedmode.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/objectdump.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "platform/dialog.h"
#include "scripts/all/tables.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demointerface_model.h"
#include "scripts/demo/demojoiner_model.h"
#include "scripts/demo/demoprobes_model.h"
#include "scripts/demo/demoprop.h"
#include "scripts/demo/demotitle_model.h"
#include "scripts/demo/demotracer_model.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/engine/world/demofx_checks.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/diag_reports.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/democamera.h"
#include "tools/demo/democlock.h"
#include "tools/demo/demodancer.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demodirector.h"
#include "tools/demo/demoecho.h"
#include "tools/demo/demofountain.h"
#include "tools/demo/demofxdirector.h"
#include "tools/demo/demolevel.h"
#include "tools/demo/demomanagers.h"
#include "tools/demo/demoprobes.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demostagehand.h"
#include "tools/demo/demotracer.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demovolumes.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace demo_objects_test
{
constexpr std::uint32_t kUpdateOff = 0x200000;
constexpr std::uint32_t kRemoved = 0x400000;

class DemoObjectsTest : public DemoTest
{
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        m_tables = std::make_unique<AiScriptGuard>(scripts::PlaceRows(scripts::AllTables()));
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        DemoTest::TearDown();
        m_tables.reset();
    }

private:
    std::unique_ptr<AiScriptGuard> m_tables;
};

void ExpectRowNear(const MATH_Matrix& a, const MATH_Matrix& b, int row)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(a.m[row][i], b.m[row][i], 1e-3f) << "row " << row << " column " << i;
    }
}

TEST_F(DemoObjectsTest, ThePropsCompiledTwinsRunInPlaceOfTheDroppedNodes)
{
    namespace prop = scripts::DemoProp;
    OBJ_GameObject* object = LoadStartListAiObject(tvm_tools::kDemoScripted);
    ASSERT_NE(object, nullptr);
    AI_Instance* instance = object->extended->ai;
    ASSERT_NE(instance, nullptr);
    const AI_Variables* variables = instance->model->variables;
    ASSERT_NE(variables, nullptr);
    for (const AI_Function* function : {variables->tracks[0], variables->events[scripts::kEventStart]})
    {
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->nodes, nullptr);
        EXPECT_NE(function->compiled, nullptr);
    }
    constexpr int kFrames = 30;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        ENG_EngineUpdate();
    }
    EXPECT_EQ(scripts::Get(instance, prop::inits), 1);
    EXPECT_EQ(scripts::Get(instance, prop::frames), kFrames);
}

// Objects whose functions travel in the main world's bin: loaded without nodes, they run their compiled
// twins.
void ExpectCompiledTracks(const OBJ_GameObject* object)
{
    ASSERT_NE(object, nullptr);
    const AI_Instance* instance = object->extended->ai;
    ASSERT_NE(instance, nullptr);
    const AI_Variables* variables = instance->model->variables;
    ASSERT_NE(variables, nullptr);
    const AI_Function* track = variables->tracks[0];
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->nodes, nullptr);
    EXPECT_NE(track->compiled, nullptr);
}

TEST_F(DemoObjectsTest, TheFxDirectorsCompiledTwinPlaysItsTimeline)
{
    const OBJ_GameObject* director = LoadStartListAiObject(tvm_tools::kDemoFxDirector);
    ExpectCompiledTracks(director);
    ExpectTheDemoFxTimeline(director);
}

TEST_F(DemoObjectsTest, TheFxCubesCompiledTwinSetsOffItsExplosions)
{
    namespace cube = scripts::DemoFxCube;
    const OBJ_GameObject* fxCube = LoadStartListAiObject(cube::kObjectKey);
    ExpectCompiledTracks(fxCube);
    ExpectTheDemoFxCubeExplodes(fxCube, SuperWorldObject(cube::kMaterialsObjectKey));
}

TEST_F(DemoObjectsTest, TheFxCubesCompiledTwinRunsItsRig)
{
    namespace cube = scripts::DemoFxCube;
    const OBJ_GameObject* fxCube = LoadStartListAiObject(cube::kObjectKey);
    ExpectCompiledTracks(fxCube);
    ExpectTheDemoFxCubesRig(fxCube, SuperWorldObject(cube::kMaterialsObjectKey));
}

TEST_F(DemoObjectsTest, TheMovingPropsCompiledTwinRunsItsRig)
{
    const OBJ_GameObject* prop = LoadStartListAiObject(tvm_tools::kDemoProp);
    ExpectCompiledTracks(prop);
    ExpectTheDemoFxPropsRig(prop, SuperWorldObject(scripts::DemoFxCube::kMaterialsObjectKey));
}

TEST_F(DemoObjectsTest, TheGlowsOfTheCubeThePropAndTheTitleRunFromTheirCompiledTwins)
{
    const OBJ_GameObject* fxCube = LoadStartListAiObject(scripts::DemoFxCube::kObjectKey);
    const OBJ_GameObject* prop = SuperWorldObject(tvm_tools::kDemoProp);
    const OBJ_GameObject* title = SuperWorldObject(scripts::DemoTitle::kObjectKey);
    ExpectCompiledTracks(fxCube);
    ExpectCompiledTracks(prop);
    ExpectCompiledTracks(title);
    ExpectTheDemoGlows(fxCube, prop, title, SuperWorldObject(scripts::DemoFxRig::kGlowMaterialsObjectKey));
}

TEST_F(DemoObjectsTest, TheInterfaceCubesCompiledTwinBuildsTheInterface)
{
    namespace ui = scripts::DemoInterface;
    const OBJ_GameObject* cube = LoadStartListAiObject(ui::kObjectKey);
    ExpectCompiledTracks(cube);
    ExpectTheDemoInterface(cube, SuperWorldObject(ui::kMaterialsObjectKey),
                           SuperWorldObject(ui::kTracked[ui::kTrackedProp]));
}

TEST_F(DemoObjectsTest, TheProbesCompiledTwinStandsOnTheWallsFace)
{
    const OBJ_GameObject* probe = LoadStartListAiObject(tvm_tools::kDemoProbe);
    ExpectCompiledTracks(probe);
    ExpectTheProbeStandsOnTheWallsFace(probe);
}

TEST_F(DemoObjectsTest, TheTriggersCompiledTwinSeesTheCrateOnlyInsideItsZone)
{
    const OBJ_GameObject* trigger = LoadStartListAiObject(tvm_tools::kDemoTrigger);
    ExpectCompiledTracks(trigger);
    ExpectTheTriggerSeesTheCrateOnlyInsideItsZone(trigger, SuperWorldObject(scripts::DemoProbes::kCrateObjectKey));
}

TEST_F(DemoObjectsTest, TheDirectorsCompiledTwinPlaysTheSpinnerScene)
{
    const OBJ_GameObject* director = LoadStartListAiObject(tvm_tools::kDemoDirector);
    ExpectCompiledTracks(director);
    ExpectTheSpinnerScene(SuperWorldObject(tvm_tools::kDemoSpinner), SuperWorldObject(tvm_tools::kDemoMoon),
                          SuperWorldObject(scripts::DemoDirector::kCubeKey), director->extended->ai);
}

TEST_F(DemoObjectsTest, TheDancersCompiledTwinPlaysItsActions)
{
    OBJ_GameObject* dancer = LoadStartListAiObject(tvm_tools::kDemoDancer);
    ExpectCompiledTracks(dancer);
    ExpectTheDancerPlaysItsActions(dancer, dancer->extended->ai);
}

TEST_F(DemoObjectsTest, TheClocksCompiledTwinWritesTheGameTime)
{
    OBJ_GameObject* clock = LoadStartListAiObject(tvm_tools::kDemoClock);
    ExpectCompiledTracks(clock);
    ExpectTheClockShowsTheGameTime(clock);
}

// The Tracer counts its frames and traces the count once a second under world 0; it opens no menu page
// (the title world's main menu does). At 4 frames a second the first wait starts in frame 1 and runs out in
// frame 5; the trace names the count after that frame's track 0, and the next wait starts in the same run,
// so the next trace comes 4 frames later.
TEST_F(DemoObjectsTest, TheTracerTracesItsFrameCountEverySecondAndOpensNoMenuPage)
{
    namespace tracer = scripts::DemoTracer;
    OBJ_GameObject* object = LoadStartListAiObject(tvm_tools::kDemoTracer);
    ExpectCompiledTracks(object);
    AI_Instance* instance = object->extended->ai;
    static std::vector<std::pair<int, int>> messages;
    messages.clear();
    AI_ShellHooks hooks{};
    hooks.sendMenuMessage = [](int message, int value)
    {
        messages.emplace_back(message, value);
        return 8;
    };
    AI_SetShellHooks(hooks);
    PLAT_CaptureDebugOutput(true);
    TIM_Clock.frameTime = 0.25f;
    for (int frame = 0; frame < 10; ++frame)
    {
        ENG_EngineUpdate();
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(scripts::Get(instance, tracer::frames), 10);
    // The other demo objects trace under worlds of their own.
    std::istringstream output(PLAT_CapturedDebugOutput());
    std::vector<std::string> traced;
    for (std::string line; std::getline(output, line);)
    {
        if (line.rfind("AI 8005: world 0, ", 0) == 0)
        {
            traced.push_back(line);
        }
    }
    EXPECT_EQ(traced, (std::vector<std::string>{"AI 8005: world 0, int 5", "AI 8005: world 0, int 9"}));
    PLAT_CaptureDebugOutput(false);
    AI_SetShellHooks({});
}

TEST_F(DemoObjectsTest, EachStartListRoundGivesBackAllItTookWithTheCompiledTwins)
{
    ExpectEachStartListRoundGivesBackAllItTook(
        [this] { ExpectCompiledTracks(LoadStartListAiObject(tvm_tools::kDemoDirector)); });
}

TEST_F(DemoObjectsTest, TheFountainsCompiledTwinAddsItsEntries)
{
    OBJ_GameObject* fountain = LoadStartListAiObject(tvm_tools::kDemoFountain);
    ExpectCompiledTracks(fountain);
    ExpectTheFountainAddsItsEntries(fountain, fountain->extended->ai);
}

TEST_F(DemoObjectsTest, TheStagehandsCompiledTwinPlaysCuesSequenceAndGrabsTheRope)
{
    OBJ_GameObject* stagehand = LoadStartListAiObject(tvm_tools::kDemoStagehand);
    ExpectCompiledTracks(stagehand);
    ExpectTheStagehandsTimeline(
        SuperWorldObject(tvm_tools::kDemoCue), SuperWorldObject(scripts::DemoStagehand::kKnotKey),
        SuperWorldObject(scripts::DemoStagehand::kBaubleKey), SuperWorldObject(tvm_tools::kDemoTotem),
        SuperWorldObject(tvm_tools::kDemoObelisk), stagehand->extended->ai);
}

// Closes the start list's worlds; the next load steps at 1/60 s again.
void CloseTheWorld()
{
    CloseTheStartList();
    TIM_Clock.frameTime = 1.0f / 60.0f;
}

// Steps the engine through 720 updates at 1/60 s.
void RunTwelveSeconds()
{
    for (int frame = 0; frame < 720; ++frame)
    {
        ENG_EngineUpdate();
    }
}

TEST_F(DemoObjectsTest, EchoCopiesItsTemplateToItsPlacementAndStopsBothAfterItsDuration)
{
    namespace echo = scripts::Enemies_FXCopy;
    // A first run grows the loader's maps and the engine's shared records for good: the baseline is
    // taken after one. The records the spawners save under their keys outlive a world (the room loaded again
    // resumes them): cleared after each run, so that the second starts as the first did and the balance
    // counts the world's own blocks.
    ASSERT_NE(LoadStartListAiObject(tvm_tools::kDemoEcho), nullptr);
    RunTwelveSeconds();
    CloseTheWorld();
    AI_InstRec_ClearAll();
    const AllocBalance balance;
    OBJ_GameObject* effect = LoadStartListAiObject(tvm_tools::kDemoEcho);
    ASSERT_NE(effect, nullptr);
    AI_Instance* instance = effect->extended->ai;
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(scripts::Get(instance, echo::mo_CopyTemplate), scripts::kNoObject);
    ENG_EngineUpdate();
    OBJ_GameObject* copy = scripts::ObjectOf(scripts::Get(instance, echo::mo_Copy));
    ASSERT_NE(copy, nullptr) << "the copy is made on Echo's first AI frame";
    ExpectRowNear(copy->matrices[0], effect->matrices[0], 3);
    ExpectRowNear(copy->matrices[0], effect->matrices[0], 0);
    EXPECT_GT(std::fabs(effect->matrices[0].m[0][1]), 0.1f) << "Echo is turned";
    const OBJ_GameObject* templateObject = scripts::ObjectOf(scripts::Get(instance, echo::mo_CopyTemplate));
    ASSERT_TRUE(templateObject && templateObject->base && templateObject->base->visual);
    ASSERT_TRUE(copy->base && copy->base->visual);
    EXPECT_EQ(copy->base->visual->graphicObject, templateObject->base->visual->graphicObject) << "the cube";
    ASSERT_NE(copy->base->visual->material, nullptr);
    EXPECT_NE(copy->base->visual->material, templateObject->base->visual->material) << "a material of its own";
    // Both stop at the update whose timer reaches 0: one second of 1/60 s frames, one frame of slack for
    // the float sum; the copy does not move afterwards. Echo, a loaded object, is taken out (0x200000 and
    // 0x400000) at the update whose timer first reaches the removal time; the copy stays, frozen.
    int stoppedAt = 0;
    int removedAt = 0;
    MATH_Matrix frozen{};
    for (int frame = 2; frame <= 720; ++frame)
    {
        const bool removalDue = scripts::Get(instance, echo::mf_CopyTimer) - TIM_Clock.frameTime <= echo::kRemoveAfter;
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        if (removedAt == 0 && (effect->secondFlags & kRemoved))
        {
            removedAt = frame;
            EXPECT_TRUE(removalDue);
        }
        if (removedAt != 0)
        {
            EXPECT_EQ(effect->secondFlags & (kUpdateOff | kRemoved), kUpdateOff | kRemoved);
            ExpectRowNear(copy->matrices[0], frozen, 3);
            continue;
        }
        const bool due = scripts::Get(instance, echo::mf_CopyTimer) <= 0.0f;
        EXPECT_EQ((effect->secondFlags & kUpdateOff) != 0, due);
        EXPECT_EQ((copy->secondFlags & kUpdateOff) != 0, due);
        if (due && stoppedAt == 0)
        {
            stoppedAt = frame;
            frozen = copy->matrices[0];
        }
        if (stoppedAt != 0)
        {
            ExpectRowNear(copy->matrices[0], frozen, 3);
        }
    }
    EXPECT_GE(stoppedAt, 60);
    EXPECT_LE(stoppedAt, 61);
    // About 11.6 s of 1/60 s frames.
    EXPECT_GE(removedAt, 695);
    EXPECT_LE(removedAt, 698);
    EXPECT_EQ(copy->secondFlags & kRemoved, 0u);
    CloseTheWorld();
    AI_InstRec_ClearAll();
    EXPECT_TRUE(balance.AtStart()) << "after the world closes";
    EXPECT_EQ(balance.Blocks(), 0);
}

// A line of the object dump, up to the second flags word.
struct DumpLine
{
    long long frame = 0;
    float position[3] = {};
    float xAxis[3] = {};
    std::uint32_t secondFlags = 0;
    float scale[3] = {1.0f, 1.0f, 1.0f}; // "s" and the axis scales, when the matrix carries them
};

// The dump's object lines by key, in file order (the listener's lines are shorter).
std::map<std::string, std::vector<DumpLine>> ReadDump(const std::filesystem::path& path)
{
    std::map<std::string, std::vector<DumpLine>> lines;
    std::ifstream file(path);
    std::string text;
    while (std::getline(file, text))
    {
        std::istringstream in(text);
        DumpLine line;
        long long milliseconds = 0;
        std::string key, name, flags;
        if (!(in >> line.frame >> milliseconds >> key >> name >> line.position[0] >> line.position[1] >>
              line.position[2] >> line.xAxis[0] >> line.xAxis[1] >> line.xAxis[2] >> flags))
        {
            continue;
        }
        line.secondFlags = static_cast<std::uint32_t>(std::stoul(flags, nullptr, 16));
        for (std::string field; in >> field;)
        {
            if (field == "s")
            {
                in >> line.scale[0] >> line.scale[1] >> line.scale[2];
            }
        }
        lines[key].push_back(line);
    }
    return lines;
}

// The frame number of the dump's first line: the dump counts the process's frames, so that a test reads
// its own frames from there.
long long FirstFrame(const std::filesystem::path& path)
{
    std::ifstream file(path);
    long long frame = 0;
    file >> frame;
    return frame;
}

// The object dump lists Echo from the first frame, and its copy, made at run time (key ffffffff), from the
// frame at which Echo's AI made it, at Echo's position with Echo's X-axis row; both carry the
// out-of-update bit from the frame at which Echo's duration ends, and the copy does not move after it.
TEST_F(DemoObjectsTest, TheDumpFollowsEchoAndItsCopy)
{
    const std::filesystem::path& dump = DumpFile();
    std::filesystem::remove(dump);
    OBJ_GameObject* effect = LoadStartListAiObject(tvm_tools::kDemoEcho);
    ASSERT_NE(effect, nullptr);
    for (int frame = 0; frame < 90; ++frame)
    {
        // The frame dumps after the engine's update.
        ENG_EngineUpdate();
        ENG_DumpObjects();
    }
    const std::map<std::string, std::vector<DumpLine>> lines = ReadDump(dump);
    char echoKey[16];
    std::snprintf(echoKey, sizeof echoKey, "%08x", tvm_tools::kDemoEcho);
    ASSERT_TRUE(lines.count(echoKey));
    ASSERT_TRUE(lines.count("ffffffff"));
    const std::vector<DumpLine>& echo = lines.at(echoKey);
    // Other objects made at run time (the animated objects' channel copies) stand elsewhere: the copy is the
    // one at Echo's place.
    std::vector<DumpLine> copy = lines.at("ffffffff");
    std::erase_if(copy,
                  [&](const DumpLine& line)
                  {
                      return std::fabs(line.position[0] - echo.front().position[0]) > 1e-3f ||
                             std::fabs(line.position[1] - echo.front().position[1]) > 1e-3f;
                  });
    ASSERT_EQ(echo.size(), 90u);
    ASSERT_EQ(copy.size(), 90u) << "the copy is made on Echo's first AI frame";
    long long stoppedAt = 0;
    for (std::size_t i = 0; i < echo.size(); ++i)
    {
        SCOPED_TRACE(echo[i].frame);
        ASSERT_EQ(copy[i].frame, echo[i].frame);
        const bool stopped = echo[i].secondFlags & kUpdateOff;
        EXPECT_EQ((copy[i].secondFlags & kUpdateOff) != 0, stopped);
        if (stopped && stoppedAt == 0)
        {
            stoppedAt = echo[i].frame;
        }
        if (stoppedAt != 0 && stoppedAt < echo[i].frame)
        {
            EXPECT_TRUE(stopped) << "stays out of the update";
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_EQ(copy[i].position[c], copy[i - 1].position[c]) << "the copy does not move";
            }
        }
    }
    const long long first = FirstFrame(dump);
    EXPECT_EQ(echo.front().frame, first);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(copy.front().position[c], echo.front().position[c], 1e-3f);
        EXPECT_NEAR(copy.front().xAxis[c], echo.front().xAxis[c], 1e-3f);
    }
    EXPECT_GE(stoppedAt - first + 1, 60) << "one second of 1/60 s frames";
    EXPECT_LE(stoppedAt - first + 1, 61);
}
// With the game's tables installed, no AI function of the start list is left with neither nodes nor a
// compiled callback: a function streamed without nodes has its row.
TEST_F(DemoObjectsTest, EveryLoadedAiFunctionHasNodesOrACompiledCallback)
{
    ASSERT_NE(LoadStartListAiObject(tvm_tools::kDemoEcho), nullptr);
    int functions = 0;
    WOR_Table_ForEach(&g_SuperWorld->ai,
                      [&](OBJ_GameObject* object)
                      {
                          const AI_Instance* instance = object->extended ? object->extended->ai : nullptr;
                          const AI_Model* model = instance ? instance->model : nullptr;
                          if (!model)
                          {
                              return;
                          }
                          for (std::uint32_t i = 0; i < model->functionCount; ++i)
                          {
                              const AI_Function* function = model->functions[i];
                              if (function)
                              {
                                  ++functions;
                                  EXPECT_TRUE(function->nodes || function->compiled)
                                      << "function " << i << " of " << LOA_GetPositionOfAddress(object);
                              }
                          }
                      });
    EXPECT_GT(functions, 0);
}

// The fight managers join the demo world: with the universe loaded under the game-state key (the game
// resolves that key to it), their start-ups raise its three flags, Joiner then makes the demo actor the
// combat manager's first target on the player's side, and the manager's probes are copies of the small
// template, in the main world's table where the object dump lists them.
class DemoManagersTest : public DemoObjectsTest
{
protected:
    void SetUp() override
    {
        DemoObjectsTest::SetUp();
        // As the game's start loads it.
        LOA_BeginSpeedMode(BIG_GetHeader()->universeKey);
        ENG_UniverseInstance = AI_LoadInstanceByKey(BIG_GetHeader()->universeKey);
        LOA_EndSpeedMode();
    }
    // The worlds go first, as at the game's end: the managers' stop events still write the universe, whose
    // block the AI globals' closing then releases.
    void TearDown() override
    {
        DemoObjectsTest::TearDown();
        ENG_UniverseInstance = nullptr;
    }
};

TEST_F(DemoManagersTest, TheUniverseAnswersTheGameStateKeyAndTheManagersRaiseItsFlags)
{
    namespace combat = scripts::Combat_Manager;
    ASSERT_NE(ENG_UniverseInstance, nullptr);
    EXPECT_EQ(scripts::ResolveChecked({scripts::type::Object, scripts::kGameStateKey}),
              ADDR32_FromPtr(ENG_UniverseInstance));
    OBJ_GameObject* manager = LoadStartListAiObject(combat::kObjectKey);
    ASSERT_NE(manager, nullptr);
    for (const std::uint32_t key : {scripts::Enemies_FightManager::kObjectKey, scripts::Actor_Manager::kObjectKey,
                                    scripts::DemoJoiner::kObjectKey})
    {
        ASSERT_NE(SuperWorldObject(key), nullptr) << std::hex << key;
    }
    const std::filesystem::path& dump = DumpFile();
    std::filesystem::remove(dump);
    for (int frame = 0; frame < 3; ++frame)
    {
        ENG_EngineUpdate();
        ENG_DumpObjects();
    }
    for (const tvm_tools::DemoUniverseFlag& flag : tvm_tools::kDemoUniverseFlags)
    {
        EXPECT_EQ(scripts::Get(ENG_UniverseInstance, scripts::Var<std::int32_t>{flag.offset}), 1) << flag.name;
    }
    const AI_Instance* self = manager->extended->ai;
    const scripts::ObjRef actor = scripts::RefOf(SuperWorldObject(tvm_tools::kDemoActor));
    ASSERT_NE(actor, scripts::kNoObject);
    EXPECT_EQ(scripts::GetAt(self, combat::mao_Targets, 0), actor);
    EXPECT_EQ(scripts::GetAt(self, combat::mao_Allies, 0), actor);
    EXPECT_EQ(scripts::GetAt(self, combat::mao_Allies, 1), scripts::kNoObject) << "joined once";

    const OBJ_GameObject* probeTemplate = SuperWorldObject(tvm_tools::kDemoProbeTemplate);
    ASSERT_NE(probeTemplate, nullptr);
    EXPECT_EQ(scripts::Get(self, combat::mo_ProbeTemplate), scripts::RefOf(probeTemplate));
    for (std::int64_t j = 0; j < combat::kSlotsPerTarget; ++j)
    {
        SCOPED_TRACE(j);
        const OBJ_GameObject* probe = scripts::ObjectOf(scripts::GetAt(self, combat::mao_SlotProbe, {j, 0}));
        ASSERT_NE(probe, nullptr);
        EXPECT_NE(probe, probeTemplate);
        EXPECT_TRUE(probe->identityFlags & OBJ_ID_GENERATED);
        EXPECT_NEAR(probe->matrices[0].m[0][3], tvm_tools::kDemoProbeScale, 1e-6f) << "the template's size";
        // A helper of the manager: nothing of it is drawn.
        EXPECT_FALSE(probe->identityFlags & OBJ_ID_VISUAL) << "a probe with a visual";
    }
    // The dump's last frame lists the probes among the objects made at run time, told apart by their scale,
    // each at its probe's place.
    const std::map<std::string, std::vector<DumpLine>> lines = ReadDump(dump);
    ASSERT_TRUE(lines.count("ffffffff"));
    const long long last = lines.at("ffffffff").back().frame;
    std::vector<DumpLine> dumped;
    std::copy_if(lines.at("ffffffff").begin(), lines.at("ffffffff").end(), std::back_inserter(dumped),
                 [&](const DumpLine& line)
                 { return line.frame == last && std::fabs(line.scale[0] - tvm_tools::kDemoProbeScale) < 1e-6f; });
    ASSERT_EQ(dumped.size(), combat::kSlotsPerTarget);
    for (std::int64_t j = 0; j < combat::kSlotsPerTarget; ++j)
    {
        const OBJ_GameObject* probe = scripts::ObjectOf(scripts::GetAt(self, combat::mao_SlotProbe, {j, 0}));
        const auto at = std::find_if(dumped.begin(), dumped.end(),
                                     [&](const DumpLine& line)
                                     {
                                         bool same = true;
                                         for (int c = 0; c < 3; ++c)
                                         {
                                             same &= std::fabs(line.position[c] - probe->matrices[0].m[3][c]) < 1e-5f;
                                         }
                                         return same;
                                     });
        EXPECT_NE(at, dumped.end()) << "probe " << j;
    }
}

// The universe is the compiled Universe: its first turn loads the start list, which the demo keeps under
// the universe's start key, without a world change.
TEST_F(DemoManagersTest, TheCompiledUniverseLoadsTheStartListAtItsFirstTurn)
{
    namespace universe = scripts::Universe;
    ASSERT_NE(ENG_UniverseInstance, nullptr);
    const AI_Function* main = ENG_UniverseInstance->model->variables->tracks[0];
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->nodes, nullptr);
    EXPECT_NE(main->compiled, nullptr);
    const OBJ_GameObject* tracer = LoadStartListAiObject(tvm_tools::kDemoTracer);
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(scripts::Get(ENG_UniverseInstance, universe::kLoadedWorld), 0);
    ENG_EngineUpdate();
    EXPECT_EQ(scripts::Get(ENG_UniverseInstance, universe::kLoadedWorld), universe::kStartWorldList);
    EXPECT_EQ(scripts::Get(ENG_UniverseInstance, universe::kRequestedWorld), universe::kStartWorldList);
    EXPECT_EQ(scripts::Get(ENG_UniverseInstance, universe::kLoadDelay), 0);
    EXPECT_EQ(WOR_GetListKey(WOR_GetCurrentListIndex()), tvm_tools::kDemoStartList);
    tracer = SuperWorldObject(tvm_tools::kDemoTracer);
    ASSERT_NE(tracer, nullptr) << "the list loaded again";
    EXPECT_EQ(scripts::Get(tracer->extended->ai, scripts::DemoTracer::frames), 1) << "a second instance";
}

// The game's camera in the demo's main world: zone A holds the actor's start, so from the second frame the
// camera stands where A puts it, at the actor plus A's offset with A's own height, looks at the actor's
// target point (raised by 1, as in every waypoint zone) and shows view 0.
TEST_F(DemoManagersTest, TheCameraStandsWhereZoneAPutsItAndLooksAtTheActor)
{
    namespace camera = scripts::Camera;
    OBJ_GameObject* object = LoadStartListAiObject(camera::kObjectKey);
    ASSERT_NE(object, nullptr);
    const OBJ_GameObject* actor = SuperWorldObject(tvm_tools::kDemoActor);
    ASSERT_NE(actor, nullptr);
    for (int frame = 0; frame < 10; ++frame)
    {
        ENG_EngineUpdate();
    }
    const AI_Instance* self = object->extended->ai;
    EXPECT_EQ(scripts::ObjectOf(scripts::Get(self, camera::mo_CurrentZone)),
              SuperWorldObject(tvm_tools::kDemoCamZoneA));
    const MATH_Vector at{object->matrices[0].m[3][0], object->matrices[0].m[3][1], object->matrices[0].m[3][2]};
    const MATH_Vector from{actor->matrices[0].m[3][0], actor->matrices[0].m[3][1], actor->matrices[0].m[3][2]};
    EXPECT_NEAR(at.x, from.x + tvm_tools::kDemoCamOffsetA.x, 1e-3f);
    EXPECT_NEAR(at.y, from.y + tvm_tools::kDemoCamOffsetA.y, 1e-3f);
    EXPECT_NEAR(at.z, tvm_tools::kDemoCamZoneAPlace.z, 1e-3f);
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    const MATH_Vector wanted{from.x - at.x, from.y - at.y, from.z + 1.0f - at.z};
    const float length = std::sqrt(wanted.x * wanted.x + wanted.y * wanted.y + wanted.z * wanted.z);
    EXPECT_NEAR(sight.x, wanted.x / length, 1e-3f);
    EXPECT_NEAR(sight.y, wanted.y / length, 1e-3f);
    EXPECT_NEAR(sight.z, wanted.z / length, 1e-3f);
    EXPECT_EQ(AI_View_GetCameraObject(0), object);
}

// The set-up checks of the room's models find what they ask of their objects over the room's first five
// seconds, the door's and the mover's moves among them: the recorder's AI state on the door, the mover and
// the spawners, the sliding door's and the sliding part's position, and the Disciple spawner's own key as
// the key it saves under.
TEST_F(DemoManagersTest, TheRoomsModelsFindTheExtendedFlagsAndTheInstanceKeysTheyAskFor)
{
    DiagReports reports;
    ASSERT_NE(LoadStartListAiObject(tvm_tools::kDemoDoor), nullptr);
    RunEngineFrames(300);
    EXPECT_EQ(reports.Holding({"extended flag", "instance key"}), std::vector<std::string>{});
}

} // namespace demo_objects_test
