#include "tools/demo/demobrute.h"

#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "tools/demo/demoenemybody.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kInstance = 0x0E002701; // its own variables take the next key
constexpr uint32_t kFootTemplate = kDemoBruteFootTemplate;
constexpr uint32_t kFootInstance = 0x0E002705;
constexpr uint32_t kKneeTemplate = kDemoBruteKneeTemplate;
constexpr uint32_t kKneeInstance = 0x0E002709;
constexpr uint32_t kBodyTemplate = kDemoBruteBodyTemplate;
constexpr uint32_t kForeArmTemplate = kDemoBruteForeArmTemplate;
constexpr uint32_t kBodyBase = kDemoBrute;

constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kSlots = 180;
// Every action a quarter-second still one but the walk, the straight steps, the charge's start and run,
// which go forward by the stride in a second, and the turns on the spot its model plays toward an enemy
// aside or behind, which turn it in half a second: a quarter turn to the left (87, 88) and to the right
// (89, 90), a half turn (91, 92).
const DemoGait kGaits[] = {{{}, 15, 0.0f},
                           {{79, 80, 97, 124, 164}, 60, 2.0f},
                           {{87, 88}, 30, 0.0f, 0.0f, 0, 0, 90.0f},
                           {{89, 90}, 30, 0.0f, 0.0f, 0, 0, -90.0f},
                           {{91, 92}, 30, 0.0f, 0.0f, 0, 0, 180.0f}};

// What a person sees: a broad, tall figure in dark red.
constexpr uint32_t kLook = 0x0E003900;
constexpr uint32_t kLookColour = 0xFF2828A8u;

// Where the template objects wait, under the floor.
constexpr Vec3 kUnder{0.0f, 0.0f, -6.0f};

constexpr DemoBone kBones[] = {
    {2, {0.0f, 0.0f, 1.6f}},    {3, {0.0f, 0.0f, 1.0f}},    {4, kDemoBruteLeftFootBone}, {5, kDemoBruteRightFootBone},
    {6, {0.3f, 0.0f, 0.9f}},    {7, {-0.3f, 0.0f, 0.9f}},   {8, {0.7f, 0.0f, 1.2f}},    {9, {-0.7f, 0.0f, 1.2f}},
    {11, {0.7f, 0.0f, 1.3f}},   {12, {-0.7f, 0.0f, 1.3f}},  {15, {0.3f, -0.3f, 0.1f}},  {16, {-0.3f, -0.3f, 0.1f}},
    {30, {0.0f, -0.1f, 2.3f}},  {80, {0.15f, 0.0f, 2.5f}},  {81, {-0.15f, 0.0f, 2.5f}},
};

GaoDesc Template(const char* name, uint32_t graphicKey, uint32_t materialKey)
{
    return DemoCubeBlock(name, 0, kUnder, {0.3f, 0.3f, 0.3f}, graphicKey, materialKey);
}
} // namespace

std::vector<uint32_t> AddDemoBrute(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey,
                                   uint32_t materialKey)
{
    // The templates: feet and knees of the foot model, a body and forearms of the demo cube.
    GaoDesc foot = Template("BruteFootTemplate", graphicKey, materialKey);
    foot.identity |= kMessageQueue;
    AddDemoModelObject(archive, kFootTemplate, foot, scripts::Brute_Foot::kModel, kFootInstance, {});
    GaoDesc knee = Template("BruteKneeTemplate", graphicKey, materialKey);
    knee.identity |= kMessageQueue;
    AddDemoModelInstanceObject(archive, kKneeTemplate, knee, scripts::Brute_Foot::kModel, kKneeInstance, {});
    const GaoDesc body = Template("BruteBodyTemplate", graphicKey, materialKey);
    const GaoDesc foreArm = Template("BruteForeArmTemplate", graphicKey, materialKey);
    archive.Add(kBodyTemplate, WriteGao(body, Form::Direct), WriteGao(body, Form::Streamed));
    archive.Add(kForeArmTemplate, WriteGao(foreArm, Form::Direct), WriteGao(foreArm, Form::Streamed));

    GaoDesc brute = DemoEnemyObject("Brute", kDemoBruteStart, 0.7f, 2.6f);
    // Its body: a bone on each channel the Brute reads, its kit and its zones.
    const std::vector<uint32_t> items = AddDemoEnemyBody(archive, kBodyBase, brute, kSlots, kGaits, kBones, 0,
                                                         DemoStandingFigure(kLook, kLookColour, 0.7f, 2.6f));
    AddDemoModelObject(archive, kDemoBrute, brute, scripts::Brute::kModel, kInstance,
                       {{"mo_Foot_Template", kFootTemplate},
                        {"mo_Knee_Template", kKneeTemplate},
                        {"mo_Body_Template", kBodyTemplate},
                        {"mo_ForeArm_Template", kForeArmTemplate}});
    archive.AppendToBin(worldKey, items);
    return {kFootTemplate, kKneeTemplate, kBodyTemplate, kForeArmTemplate, kDemoBrute};
}

} // namespace tvm_tools
