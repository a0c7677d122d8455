// The demo's actor played by the update pass over nine seconds of game time, with the object dump on:
// idle for two seconds (its counter going 2, then 1), walk for two, and so on; the root holds still
// while idling and moves along x at 1 unit a second while walking, carried from cycle to cycle; the
// last channel keeps its distance from the one before while the bones turn.
#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/speedmode.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objectdump.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/load_fixture.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demodata.h"
#include "tools/demo/startworld.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace tvm_tools;

namespace
{
struct ActorLine
{
    long long milliseconds = 0;
    float x = 0;
    int action = -1;
    int item = -1;
    int repeat = -1;
    float elapsed = 0;
    float channel2[3] = {};
    float channel3[3] = {};
};

std::vector<ActorLine> ReadActor(const std::filesystem::path& path, const std::string& key)
{
    std::ifstream file(path);
    std::vector<ActorLine> lines;
    std::string text;
    while (std::getline(file, text))
    {
        std::istringstream in(text);
        long long frame = 0;
        ActorLine line;
        std::string k, name, mark;
        float y = 0, z = 0;
        in >> frame >> line.milliseconds >> k >> name >> line.x >> y >> z >> mark;
        if (k != key || mark != "a")
        {
            continue;
        }
        in >> line.action >> line.item >> line.repeat >> line.elapsed;
        for (float& v : line.channel2)
        {
            in >> v;
        }
        for (float& v : line.channel3)
        {
            in >> v;
        }
        lines.push_back(line);
    }
    return lines;
}

class DemoActorTest : public LoadTest
{
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        AI_CompiledMode = 1;
        AI_InitGlobals();
        WriteDemoDataSet(m_dir.Path() / "data");
        std::ifstream file(m_dir.Path() / "data" / "Talvan.bf", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        ASSERT_TRUE(OpenBytes(bytes));
    }
    void TearDown() override
    {
        ENG_MainWorld = nullptr;
        ENG_ForEachLoadedWorld([](WOR_World* world, std::uint32_t) { WOR_World_Destroy(world); });
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        WOR_FreeLoadedKeyArrays();
        WOR_CurrentWorld = nullptr;
        TIM_Clock = TIM_EngineClock{};
        AI_CloseGlobals();
        LoadTest::TearDown();
    }
};
} // namespace

TEST_F(DemoActorTest, IdlesAndWalksInTheDump)
{
    const std::filesystem::path dump = m_dir.Path() / "objects.tsv";
    setenv("TVM_OBJECT_DUMP", dump.c_str(), 1);
    LOA_BeginSpeedMode(kDemoMainWorld);
    WOR_World* world = ENG_LoadWorldByKey(kDemoMainWorld, 0, 1);
    LOA_EndSpeedMode();
    ASSERT_NE(world, nullptr);
    ENG_MainWorld = world;
    WOR_World* super = WOR_CreateSuperWorld();
    WOR_Table_ForEach(&world->allObjects,
                      [super](OBJ_GameObject* object)
                      {
                          if (object->identityFlags & OBJ_ID_ANIMATED)
                          {
                              WOR_Table_Push(&super->animated, object);
                          }
                      });
    WOR_MarkObjectsPresent(world);
    ASSERT_EQ(WOR_Table_Count(&super->animated), 1u);

    constexpr int kFrames = 540;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        const std::int64_t step = (frame % 3 == 2) ? 16000 : 17000;
        TIM_Clock.frameTime = static_cast<float>(step) / 1e6f;
        TIM_Clock.gameTime += step;
        WOR_UpdatePass(super);
        ENG_DumpObjects();
    }
    unsetenv("TVM_OBJECT_DUMP");
    char key[16];
    std::snprintf(key, sizeof key, "%08x", kDemoActor);
    const std::vector<ActorLine> lines = ReadActor(dump, key);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFrames));
    EXPECT_GE(lines.back().milliseconds, 9000);

    const float frame = 1.0f / 60.0f + 0.001f;
    float walked = 0.0f; // x at the start, plus what the walks so far have added
    const float x0 = lines.front().x;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const ActorLine& line = lines[i];
        SCOPED_TRACE("ms " + std::to_string(line.milliseconds));
        ASSERT_EQ(line.action, 0);
        const float t = line.milliseconds / 1000.0f;
        const float phase = std::fmod(t, 4.0f);
        const float cycles = std::floor(t / 4.0f);
        // Away from the item ends, by a frame: the item, its counter and the root's x.
        if (std::fabs(phase - 1.0f) > frame && std::fabs(phase - 2.0f) > frame &&
            std::fabs(phase - 4.0f) > frame && phase > frame)
        {
            if (phase < 2.0f)
            {
                EXPECT_EQ(line.item, 0);
                EXPECT_EQ(line.repeat, phase < 1.0f ? 2 : 1);
                EXPECT_NEAR(line.x, x0 + 2.0f * cycles, 0.02f);
            }
            else
            {
                EXPECT_EQ(line.item, 1);
                EXPECT_NEAR(line.x, x0 + 2.0f * cycles + (phase - 2.0f), 0.02f);
            }
        }
        const float d[3] = {line.channel3[0] - line.channel2[0], line.channel3[1] - line.channel2[1],
                            line.channel3[2] - line.channel2[2]};
        EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), kDemoBoneLength, 1e-3f);
        walked = line.x;
    }
    EXPECT_NEAR(walked, x0 + 4.0f, 0.05f);
    // The last channel's direction changed while the bones turned.
    bool turned = false;
    for (const ActorLine& line : lines)
    {
        turned = turned || std::fabs(line.channel3[0] - line.channel2[0]) > 0.1f ||
                 std::fabs(line.channel3[1] - line.channel2[1]) > 0.1f;
    }
    EXPECT_TRUE(turned);
    WOR_Table_ForEach(&world->allObjects,
                      [super](OBJ_GameObject* object) { WOR_Table_Remove(&super->animated, object); });
    WOR_World_Destroy(super);
}
