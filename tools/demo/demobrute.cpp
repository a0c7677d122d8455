#include "tools/demo/demobrute.h"

#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "tools/demo/demoenemybody.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demovisual.h"
#include "tools/demo/demozoneset.h"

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
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kHasZoneSet = 0x200;
// In the world's table of detection zones, which the zone queries walk.
constexpr uint32_t kDetected = 0x400;
constexpr uint32_t kSlots = 180;

// Its attack zones, as its attacks' events name them.
constexpr int32_t kLeftFoot = 0, kRightFoot = 1, kForeArmA = 2, kForeArmB = 3, kItself = 4;
// An attack is a heavy blow of a second.
constexpr uint16_t kAttackFrames = 60;
// Two keys a striking gait: its action, its list.
constexpr uint32_t kStrikeKeys = 0x0E005410;

DemoGait Strike(std::vector<int> actions, uint16_t frames, float forward, uint16_t from, uint16_t to, int32_t zone,
                uint32_t key)
{
    DemoGait g{std::move(actions), frames, forward, 0.0f, from, to};
    g.strikeArg = zone;
    g.ownKeys = key;
    return g;
}

DemoGait Attack(std::vector<int> actions, int32_t zone)
{
    return Strike(std::move(actions), kAttackFrames, 0.0f, kDemoBruteBlowFrom, kDemoBruteBlowTo, zone,
                  kStrikeKeys + 2 * static_cast<uint32_t>(zone));
}

// Every action a quarter-second still one but the walk and the straight steps, which go forward by the stride
// in a second, the turns on the spot its model plays toward an enemy aside or behind, which turn it in half a
// second (a quarter turn to the left, 87 and 88, and to the right, 89 and 90, a half turn, 91 and 92), and
// its blows. Each attack strikes with the limb on the side of the enemy its choice aims at: the hand blows
// and the swipes to its left with forearm A, those to its right with forearm B, the swipes the other way
// round as its model's hands name them (108 the right, 115 the left); the kicks with the foot of the
// enemy's side, ahead and behind with the leading foot; the shoves close in with its body. The charge
// (its start and run) goes forward as the walk does and strikes with its body all along.
const DemoGait kGaits[] = {{{}, 15, 0.0f},
                           {{79, 80, 97}, 60, 2.0f},
                           {{87, 88}, 30, 0.0f, 0.0f, 0, 0, 90.0f},
                           {{89, 90}, 30, 0.0f, 0.0f, 0, 0, -90.0f},
                           {{91, 92}, 30, 0.0f, 0.0f, 0, 0, 180.0f},
                           Attack({106, 107, 116, 118}, kLeftFoot),
                           Attack({111, 112, 113, 114, 117, 119}, kRightFoot),
                           Attack({102, 103, 104, 105, 115, 120, 126, 127}, kForeArmA),
                           Attack({108, 109, 110, 121, 128, 129}, kForeArmB),
                           Attack({122, 123}, kItself),
                           Strike({124, 164}, 60, 2.0f, 1, 59, kItself, kStrikeKeys + 10)};

// Its parts' zones, placed without their objects' scale. The feet and knees are hit on zone 2, the sphere
// about them; a foot kicks with zone 3, a sphere about it reaching 2 round it (its object keeps the
// template's turn: it only follows its bone's place). A forearm, turned as its bone is, swipes with zone 3,
// a sphere ahead of it reaching 4 along the Brute's sight; the Brute itself shoves and charges with zone 3
// ahead of its chest. Zone 3 takes part only while an attack arms it. None of them is a body: they go through
// the actors' bodies.
constexpr uint32_t kFootZones = 0x0E005400, kKneeZones = 0x0E005402, kForeArmZones = 0x0E005404;
constexpr uint8_t kWorldSized = kDemoQueriedZone | kDemoUnscaledZone | kDemoPassesBodies;
const DemoZone kHitOn = {2, DemoSphereZone({0.0f, 0.0f, 0.3f}, 0.4f, kWorldSized)};
const DemoZone kFootZoneSet[] = {kHitOn, {3, DemoSphereZone({0.0f, 0.0f, 0.5f}, 1.5f, kWorldSized)}};
const DemoZone kKneeZoneSet[] = {kHitOn};
const DemoZone kForeArmZoneSet[] = {{3, DemoSphereZone({0.0f, -2.1f, 0.0f}, 2.0f, kWorldSized)}};
const DemoZone kBodyStrike[] = {{3, DemoSphereZone({0.0f, -0.9f, 1.2f}, 1.0f, kDemoQueriedZone | kDemoPassesBodies)}};
constexpr uint16_t kHitOnly = 1u << 2;

// What a person sees: a broad, tall figure in dark red.
constexpr uint32_t kLook = 0x0E003900;
constexpr uint32_t kLookColour = 0xFF2828A8u;

// Where the template objects wait, under the floor.
constexpr Vec3 kUnder{0.0f, 0.0f, -6.0f};

constexpr DemoBone kBones[] = {
    {2, {0.0f, 0.0f, 1.6f}},   {3, {0.0f, 0.0f, 1.0f}},   {4, kDemoBruteLeftFootBone}, {5, kDemoBruteRightFootBone},
    {6, {0.3f, 0.0f, 0.9f}},   {7, {-0.3f, 0.0f, 0.9f}},  {8, {0.7f, 0.0f, 1.2f}},     {9, {-0.7f, 0.0f, 1.2f}},
    {11, {0.7f, 0.0f, 1.3f}},  {12, {-0.7f, 0.0f, 1.3f}}, {15, {0.3f, -0.3f, 0.1f}},   {16, {-0.3f, -0.3f, 0.1f}},
    {30, {0.0f, -0.1f, 2.3f}}, {80, {0.15f, 0.0f, 2.5f}}, {81, {-0.15f, 0.0f, 2.5f}},
};

// A template under the floor, with the zones given.
GaoDesc Template(const char* name, uint32_t graphicKey, uint32_t materialKey, uint32_t zones = kNoKey)
{
    const uint32_t identity = zones == kNoKey ? 0 : kExtended | kHasZoneSet | kDetected;
    GaoDesc t = DemoCubeBlock(name, identity, kUnder, {0.3f, 0.3f, 0.3f}, graphicKey, materialKey);
    t.zoneSetKey = zones;
    return t;
}
} // namespace

std::vector<uint32_t> AddDemoBrute(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey, uint32_t materialKey)
{
    // The templates: feet and knees of the foot model, a body and forearms of the demo cube.
    AddDemoZoneSet(archive, kFootZones, kFootZones + 1, kFootZoneSet, kHitOnly);
    AddDemoZoneSet(archive, kKneeZones, kKneeZones + 1, kKneeZoneSet, kHitOnly);
    AddDemoZoneSet(archive, kForeArmZones, kForeArmZones + 1, kForeArmZoneSet, 0);
    GaoDesc foot = Template("BruteFootTemplate", graphicKey, materialKey, kFootZones);
    foot.identity |= kMessageQueue;
    AddDemoModelObject(archive, kFootTemplate, foot, scripts::Brute_Foot::kModel, kFootInstance, {});
    GaoDesc knee = Template("BruteKneeTemplate", graphicKey, materialKey, kKneeZones);
    knee.identity |= kMessageQueue;
    AddDemoModelInstanceObject(archive, kKneeTemplate, knee, scripts::Brute_Foot::kModel, kKneeInstance, {});
    const GaoDesc body = Template("BruteBodyTemplate", graphicKey, materialKey);
    const GaoDesc foreArm = Template("BruteForeArmTemplate", graphicKey, materialKey, kForeArmZones);
    archive.Add(kBodyTemplate, WriteGao(body, Form::Direct), WriteGao(body, Form::Streamed));
    archive.Add(kForeArmTemplate, WriteGao(foreArm, Form::Direct), WriteGao(foreArm, Form::Streamed));

    GaoDesc brute = DemoEnemyObject("Brute", kDemoBruteStart, 0.7f, 2.6f);
    // Its body: a bone on each channel the Brute reads, its kit and its zones.
    const std::vector<uint32_t> items =
        AddDemoEnemyBody(archive, kBodyBase, brute, kSlots, kGaits, kBones, 0,
                         DemoStandingFigure(kLook, kLookColour, 0.7f, 2.6f), kBodyStrike);
    AddDemoModelObject(archive, kDemoBrute, brute, scripts::Brute::kModel, kInstance,
                       {{"mo_Foot_Template", kFootTemplate},
                        {"mo_Knee_Template", kKneeTemplate},
                        {"mo_Body_Template", kBodyTemplate},
                        {"mo_ForeArm_Template", kForeArmTemplate}});
    archive.AppendToBin(worldKey, items);
    return {kFootTemplate, kKneeTemplate, kBodyTemplate, kForeArmTemplate, kDemoBrute};
}

} // namespace tvm_tools
