// The demo's Mannequin played by the update pass over nine seconds of game time, with the object dump on:
// idle for two seconds (its counter going 2, then 1), walk for two, and so on; the root holds still
// while idling and moves along x at 1 unit a second while walking, carried from cycle to cycle; the
// last channel keeps its distance from the one before while the bones turn. The demo enemies' figures on
// their skeletons.
#include "engine/ai/natives/aianimation.h"
#include "engine/base/engclock.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demobrute.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demoenemybody.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demoplayerbody.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace demoactor_test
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
        std::string k, name, secondFlags, mark;
        float y = 0, z = 0;
        float axis[3];
        in >> frame >> line.milliseconds >> k >> name >> line.x >> y >> z >> axis[0] >> axis[1] >> axis[2] >>
            secondFlags >> mark;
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

class DemoActorTest : public DemoTest
{
};

TEST_F(DemoActorTest, IdlesAndWalksInTheDump)
{
    // The actor, the Mannequin, the Dancer, the Totem, the Brute and the Disciple's and the Horde's templates.
    ASSERT_EQ(LoadMainWorld(&WOR_World::animated, OBJ_ID_ANIMATED), 7u);
    constexpr int kFrames = 540;
    const std::filesystem::path dump = Play(kFrames);
    char key[16];
    std::snprintf(key, sizeof key, "%08x", kDemoMannequin);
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
        if (std::fabs(phase - 1.0f) > frame && std::fabs(phase - 2.0f) > frame && std::fabs(phase - 4.0f) > frame &&
            phase > frame)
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
}

// The game loads the actor with the start list, its world merged into the super world: it plays there too.
TEST_F(DemoActorTest, PlaysWhenLoadedWithTheStartList)
{
    LoadStartListAiObject(kDemoActor);
    OBJ_GameObject* actor = SuperWorldObject(kDemoActor);
    ASSERT_NE(actor, nullptr);
    const ANI_AnimData* animation = ANI_Get(actor);
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->channelList, nullptr);
    // The chain's three channels, his figure's six joints, the six joints of his legs' two chains (root, knee
    // and ankle each) and nine blocks, and the sword's two sockets, which his model finds by their channels: in
    // the hand and in the sheath.
    EXPECT_EQ(ANI_GetChannelCount(animation->channelList), 26u);
    for (const int32_t socket : {kDemoMainHandChannel, kDemoSheathChannel})
    {
        EXPECT_NE(AI_Ani_GetChannelObject(actor, socket), nullptr) << "channel " << socket;
    }
    // One bone matrix per channel: the pose pass places the channels (and what hangs on them) from these.
    EXPECT_EQ(actor->identityFlags & (OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS), OBJ_ID_BONE_ARRAY);
    ASSERT_NE(actor->base->bones, nullptr);
    EXPECT_EQ(actor->base->bones->count, 26u);
    // 1.5 s: the idle item's counter has gone from 2 to 1.
    for (int frame = 0; frame < 90; ++frame)
    {
        TIM_Clock.frameTime = 1.0f / 60.0f;
        TIM_Clock.gameTime += 16667;
        WOR_UpdatePass(g_SuperWorld);
    }
    EXPECT_EQ(animation->actionId, 0);
    EXPECT_EQ(animation->item, 0);
    EXPECT_EQ(animation->repeat, 1);
}

// The trail marks the material it draws with as a decal, which writes no depth: an object shown with that
// material would hide nothing behind it from then on, glows included.
TEST_F(DemoActorTest, TheBoneTrailDrawsWithAMaterialNoObjectShows)
{
    LoadMainWorld(&WOR_World::animated, OBJ_ID_ANIMATED);
    std::set<const DISP_GraphicObject*> trailMaterials;
    WOR_Table_ForEach(&m_world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          if (const MDF_Modifier* trail = MDF_FindModifier(object, MDF_TYPE_TRAIL, 0, 0))
                          {
                              trailMaterials.insert(static_cast<const MDF_TrailData*>(trail->data)->material);
                          }
                      });
    ASSERT_EQ(trailMaterials.size(), 1u);
    ASSERT_EQ(trailMaterials.count(nullptr), 0u);
    std::size_t shown = 0;
    WOR_Table_ForEach(&m_world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          const OBJ_Visual* visual = OBJ_VisualOf(object);
                          if (visual && visual->graphicObject)
                          {
                              ++shown;
                              EXPECT_EQ(trailMaterials.count(visual->material), 0u)
                                  << std::hex << BIG_GetKeyOfPos(LOA_GetPositionOfAddress(object));
                          }
                      });
    EXPECT_GT(shown, 0u);
}

// Each demo enemy shows a figure: cubes on channels of their own from kDemoFigureChannel on, drawable, in
// one material of its family; the families' materials differ and their heights tell them apart too.
TEST_F(DemoActorTest, EachDemoEnemyShowsAFigureInAColourOfItsFamily)
{
    LoadMainWorld(&WOR_World::animated, OBJ_ID_ANIMATED);
    Play(2);
    struct Family
    {
        const char* name;
        std::uint32_t key;
        const DISP_GraphicObject* material = nullptr;
        float top = 0.0f; // the highest block's centre above the root
    };
    Family families[] = {{"Brute", kDemoBrute}, {"Disciple", kDemoDiscipleTemplate}, {"Horde", kDemoHordeTemplate}};
    for (Family& f : families)
    {
        SCOPED_TRACE(f.name);
        OBJ_GameObject* body = MainWorldObject(f.key);
        ASSERT_NE(body, nullptr);
        int blocks = 0;
        for (int channel = kDemoFigureChannel; OBJ_GameObject* block = ANI_GetChannelObject(body, channel); ++channel)
        {
            ++blocks;
            const OBJ_Visual* visual = OBJ_VisualOf(block);
            ASSERT_NE(visual, nullptr);
            EXPECT_NE(visual->graphicObject, nullptr);
            EXPECT_NE(visual->flags & 0x8, 0u) << "drawn";
            EXPECT_EQ(block->secondFlags & OBJ_SF_HIDDEN, 0u);
            f.material = f.material ? f.material : visual->material;
            EXPECT_EQ(visual->material, f.material) << "one material for the figure";
            f.top = std::max(f.top, block->matrices[0].m[3][2] - body->matrices[0].m[3][2]);
        }
        EXPECT_EQ(blocks, 7) << "legs, arms, body, head and brow";
        EXPECT_NE(f.material, nullptr);
    }
    EXPECT_NE(families[0].material, families[1].material);
    EXPECT_NE(families[1].material, families[2].material);
    EXPECT_NE(families[0].material, families[2].material);
    EXPECT_GT(families[0].top, families[1].top) << "the Brute stands above the Disciple";
    EXPECT_GT(families[1].top, families[2].top) << "the Disciple above the Horde";
}

// The player's figure: nine blocks on channels of their own from kDemoFigureChannel on, drawable, in one
// material, standing a person's height on his feet. His gaits pose it: walking, the feet and the hands swing
// along his sight, each side against the other and each hand against the foot of its side; hanging, the
// raised hands hold the edge above him. A blended change of action (as his model asks on landing) keeps the
// figure whole: the blend keeps rotations and places only, so a block carries its size in its geometry.
TEST_F(DemoActorTest, ThePlayerShowsAPersonsFigureThatHisGaitsPose)
{
    LoadMainWorld(&WOR_World::animated, OBJ_ID_ANIMATED);
    Play(2);
    OBJ_GameObject* actor = MainWorldObject(kDemoActor);
    ASSERT_NE(actor, nullptr);
    std::vector<OBJ_GameObject*> blocks;
    for (int channel = kDemoFigureChannel; OBJ_GameObject* block = ANI_GetChannelObject(actor, channel); ++channel)
    {
        blocks.push_back(block);
    }
    ASSERT_EQ(blocks.size(), 9u) << "legs and feet, arms, body, head and brow";
    const DISP_GraphicObject* material = OBJ_VisualOf(blocks[0])->material;
    for (const OBJ_GameObject* block : blocks)
    {
        const OBJ_Visual* visual = OBJ_VisualOf(block);
        ASSERT_NE(visual, nullptr);
        EXPECT_NE(visual->graphicObject, nullptr);
        EXPECT_NE(visual->flags & 0x8, 0u) << "drawn";
        EXPECT_EQ(visual->material, material);
    }
    // The blocks' lowest and highest points above his root, and the lowest block's (a foot's) and the arms'.
    struct Extent
    {
        float low = 1e9f, high = -1e9f;
    };
    const auto extent = [&](const OBJ_GameObject* block)
    {
        Extent e;
        const auto& m = block->matrices[0].m;
        for (int corner = 0; corner < 8; ++corner)
        {
            const float v[3] = {corner & 1 ? block->volume->loadedMax.x : block->volume->loadedMin.x,
                                corner & 2 ? block->volume->loadedMax.y : block->volume->loadedMin.y,
                                corner & 4 ? block->volume->loadedMax.z : block->volume->loadedMin.z};
            const float z = v[0] * m[0][2] + v[1] * m[1][2] + v[2] * m[2][2] + m[3][2] - actor->matrices[0].m[3][2];
            e.low = std::min(e.low, z);
            e.high = std::max(e.high, z);
        }
        return e;
    };
    const auto figure = [&]
    {
        Extent all;
        for (const OBJ_GameObject* block : blocks)
        {
            const Extent e = extent(block);
            all.low = std::min(all.low, e.low);
            all.high = std::max(all.high, e.high);
        }
        return all;
    };
    const auto standsOnHisFeet = [&](const char* when)
    {
        SCOPED_TRACE(when);
        const Extent all = figure();
        EXPECT_NEAR(all.low, 0.0f, 0.03f);
        EXPECT_NEAR(all.high, kDemoPlayerHeight, 0.05f);
    };
    standsOnHisFeet("waiting");

    // Along his sight (-y) from his root: each side's foot (the lowest block on its leg) and hand.
    const auto ahead = [&](const OBJ_GameObject* block)
    { return actor->matrices[0].m[3][1] - block->matrices[0].m[3][1]; };
    const std::size_t feet[2] = {1, 4}, arms[2] = {2, 5};
    ACT_SetAction(actor, kDemoWalkAction, 1, nullptr);
    bool leftLeads = false, rightLeads = false, handsAgainstFeet = true;
    Play(60,
         [&]
         {
             const float feetApart = ahead(blocks[feet[0]]) - ahead(blocks[feet[1]]);
             const float handsApart = ahead(blocks[arms[0]]) - ahead(blocks[arms[1]]);
             leftLeads = leftLeads || feetApart > 0.2f;
             rightLeads = rightLeads || feetApart < -0.2f;
             handsAgainstFeet = handsAgainstFeet && (std::fabs(feetApart) < 0.05f || feetApart * handsApart < 0.0f);
         });
    EXPECT_TRUE(leftLeads && rightLeads) << "the feet swing along his sight in turn";
    EXPECT_TRUE(handsAgainstFeet) << "each hand swings against the foot of its side";

    ACT_SetAction(actor, kDemoLowHangAction, 1, nullptr);
    Play(10);
    const Extent hanging = figure();
    EXPECT_NEAR(hanging.high, kDemoPlayerHangReach, 0.05f) << "the hands at the edge";
    for (const std::size_t arm : arms)
    {
        EXPECT_NEAR(extent(blocks[arm]).high, hanging.high, 0.01f) << "the hands are highest";
    }

    // Each block drawn at its geometry's size: its placement's scale stays what it was loaded with.
    const auto scales = [&]
    {
        std::vector<float> all;
        for (const OBJ_GameObject* block : blocks)
        {
            const MATH_Matrix& m = block->matrices[0];
            const bool scaled = m.flags & MATH_MF_SCALE;
            all.insert(all.end(), {scaled ? m.m[0][3] : 1.0f, scaled ? m.m[1][3] : 1.0f, scaled ? m.m[2][3] : 1.0f});
        }
        return all;
    };
    const std::vector<float> loaded = scales();
    const ACT_Transition blended{static_cast<std::uint16_t>(kDemoWaitAction), 0x50, 12};
    ACT_SetAction(actor, kDemoWalkAction, 1, nullptr);
    Play(30);
    ACT_SetAction(actor, kDemoWaitAction, 1, &blended);
    for (int step = 0; step < 3; ++step)
    {
        Play(10);
        EXPECT_EQ(scales(), loaded) << "a blend keeps rotations and places only";
    }
    standsOnHisFeet("after a blended change");
}

} // namespace demoactor_test
