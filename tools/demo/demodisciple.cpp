#include "tools/demo/demodisciple.h"

#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/disciple/disciple_model.h"
#include "tools/demo/demoenemybody.h"
#include "tools/demo/demomodelobject.h"

#include <bit>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kSpawnerInstance = 0x0E002501; // its own variables take the next key
constexpr uint32_t kTemplateInstance = 0x0E002505;
constexpr uint32_t kBodyBase = kDemoDiscipleSpawner;

constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kSlots = 200;
// Every action a short still one but the moves: the attack approaches, the approaches along a path and the
// forward step go forward by 2 in a second; the strafes to the left (54, and 57 from the guard stance) and
// to the right (55, 58) go sideways by 1 in half a second.
// The attacks (37 to 47) take 0.8 s: a wind-up, the blade from their 18th to their 27th frame, and the
// recovery; their blows come from the front. The dead body (100), which the deaths end in, sends the body's
// kill as it begins: the model then takes its body and zones out of the collisions and lets its weapon go.
constexpr int32_t kBodyMessage = 8, kKill = 101;
const DemoGait kGaits[] = {
    {{}, 15, 0.0f},
    {{3, 5, 11, 12, 53}, 60, 2.0f},
    {{54, 57}, 30, 0.0f, 1.0f},
    {{55, 58}, 30, 0.0f, -1.0f},
    {.actions = {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47},
     .frames = 48,
     .strikeFrom = 18,
     .strikeTo = 27,
     .itemFlags = kDemoBlowFromTheFront},
    {.actions = {100}, .frames = 60, .events = {{1, kKill, 0, kBodyMessage}}},
};
// The blade's tip in the weapon's frame, which the model holds as the hand is: ahead along the sight and down
// to the hips of one standing as far as the model strikes from (its reaches below: up to 2.69 with the
// bonus; the hand stands 0.3 aside).
constexpr Vec3 kBladeTip{0.0f, -2.4f, -0.5f};
// Every item lets the Disciple turn its sight toward the way it wants to go while the item plays; without
// it the sight only turns while a pause runs.
constexpr uint8_t kItemTurns = 0x1;
// The set-up the spawner gives its copy: it attacks the main actor.
constexpr uint32_t kAttacksThePlayer = 0x91;

// What a person sees: a slender figure in blue.
constexpr uint32_t kLook = 0x0E003901;
constexpr uint32_t kLookColour = 0xFFD88830u;

// Where the template waits, under the floor.
constexpr Vec3 kUnder{0.0f, 0.0f, -30.0f};

constexpr DemoBone kBones[] = {
    {2, {0.0f, 0.0f, 1.5f}},   {3, {0.0f, 0.0f, 1.0f}},   {10, {0.3f, 0.0f, 1.0f}}, {11, {-0.3f, 0.0f, 1.0f}},
    {12, {0.3f, 0.0f, 1.3f}},  {13, {-0.3f, 0.0f, 1.3f}}, {14, {0.5f, 0.0f, 1.2f}}, {15, {-0.5f, 0.0f, 1.2f}},
    {16, {0.0f, -0.2f, 1.2f}}, {29, {0.0f, 0.0f, 0.9f}},  {30, {0.0f, 0.0f, 1.7f}},
};

// The fighting values the model leaves to its instances: the attack reaches (squared), the value factor,
// and a turning speed of 6 rad/s for every class of action.
std::vector<AiOverride> FightValues()
{
    const auto word = [](float f) { return std::bit_cast<uint32_t>(f); };
    return {{"f_Attack_Reach", word(4.0f)},
            {"f_Attack_ComboReach", word(6.25f)},
            {"f_Attack_ReachBonus", word(1.0f)},
            {"mi_Attack_ValueFactor", 1},
            {"f_TurnSpeeds", 0, std::vector<uint32_t>(10, word(6.0f))},
            {"o_WeaponSlot_Template", 0, {kDemoDiscipleWeapon}}};
}
} // namespace

std::vector<uint32_t> AddDemoDisciple(WorldArchive& archive, uint32_t worldKey)
{
    GaoDesc disciple = DemoEnemyObject("DiscipleTemplate", kUnder, kDemoDiscipleBodyRadius, 1.9f);
    const std::vector<uint32_t> items =
        AddDemoEnemyBody(archive, kBodyBase, disciple, kSlots, kGaits, kBones, kItemTurns,
                         DemoStandingFigure(kLook, kLookColour, 0.4f, 1.9f));
    AddDemoModelObject(archive, kDemoDiscipleTemplate, disciple, scripts::Disciple::kModel, kTemplateInstance,
                       FightValues());
    AddDemoEnemyWeapon(archive, kDemoDiscipleWeapon, "DiscipleBlade", kBladeTip, kDemoDiscipleDamage);

    GaoDesc location;
    location.name = "DiscipleLocation";
    location.identity = 0x1000;
    location.matrix = Translation(kDemoDiscipleAt.x, kDemoDiscipleAt.y, kDemoDiscipleAt.z);
    archive.Add(kDemoDiscipleLocation, WriteGao(location, Form::Direct), WriteGao(location, Form::Streamed));

    GaoDesc spawner;
    spawner.name = "DiscipleSpawner";
    spawner.identity = kMessageQueue;
    spawner.matrix = Translation(kDemoDiscipleAt.x, kDemoDiscipleAt.y, kDemoDiscipleAt.z);
    spawner.extended.flags = kDemoRecordsAi;
    AddDemoModelObject(archive, kDemoDiscipleSpawner, spawner, scripts::Enemies_Spawner::kModel, kSpawnerInstance,
                       {{"mao_Templates", 0, {kDemoDiscipleTemplate}},
                        {"mao_Locations", 0, {kDemoDiscipleLocation}},
                        {"mai_ActorFlags", 0, {kAttacksThePlayer}},
                        {"mi_RequestCount", 5},
                        {"mi_ArmOnLoad", 1},
                        {"mi_InstanceKey", kDemoDiscipleSpawner},
                        {"mi_Used", 1}});
    archive.AppendToBin(worldKey, items);
    return {kDemoDiscipleWeapon, kDemoDiscipleTemplate, kDemoDiscipleLocation, kDemoDiscipleSpawner};
}

} // namespace tvm_tools
