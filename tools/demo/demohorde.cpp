#include "tools/demo/demohorde.h"

#include "scripts/enemies/coordination/enemies_navigation_horde_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/enemies_spawnermanager_model.h"
#include "scripts/enemies/horde/horde_model.h"
#include "tools/demo/demoenemybody.h"
#include "tools/demo/demomodelobject.h"

#include <bit>
#include <iterator>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kSpawnerInstance = 0x0E003801; // its own variables take the next key
constexpr uint32_t kTemplateInstance = 0x0E003805;
constexpr uint32_t kLocationInstance = 0x0E003809;
constexpr uint32_t kManagerInstance = 0x0E00380D;
constexpr uint32_t kBodyBase = kDemoHordeSpawner;

constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kSlots = 148;
// The direction of its blows (item flag bits 3-5): from the front, no shake of the camera.
constexpr uint8_t kFromTheFront = 5 << 3;
// Every action a quarter-second still one but the moves: the walks (and the wall moves and the
// side-stepping moves) go forward by 2 in a second, the runs and the charge by 4, and the side-steps go
// sideways by 1 in half a second, 108 to the left (its model's side B) and 109 to the right (side A): one
// that stood in place would have the model step again and again to reach its place.
const DemoGait kGaits[] = {
    {{}, 15, 0.0f},
    {{94, 95, 96, 97, 110, 111}, 60, 2.0f},
    {{98, 99, 114}, 60, 4.0f},
    {.actions = {108}, .frames = 30, .left = 1.0f},
    {.actions = {109}, .frames = 30, .left = -1.0f},
    {.actions = {std::begin(kDemoHordeAttacks), std::end(kDemoHordeAttacks)},
     .frames = 60,
     .strikeFrom = 10,
     .strikeTo = 25,
     .itemFlags = kFromTheFront},
};
// The club's tip in the weapon's frame, which the model keeps upright in the hand: ahead of the hand along
// the sight and down to the hips of one standing as far as it strikes from (its attack slot holds it some 2.7
// from the main actor, whose body begins half a unit nearer).
constexpr Vec3 kClubTip{0.0f, -2.6f, -0.6f};
// Every item lets the actor turn toward where it looks.
constexpr uint8_t kTurning = 1;
// The spawn point's entry: from a wall (actions 7 and 15); its actors walk.
constexpr int32_t kEntryFromAWall = 1;
constexpr int32_t kWalking = 1;
// The set-up the spawner gives its copy: it attacks the main actor.
constexpr uint32_t kAttacksThePlayer = 0x91;
// The template runs its model like any Horde placed in a level, and joins the combat manager as the player's
// enemy (allied type 1; its copies get the spawner's).
constexpr uint32_t kEnemyOfThePlayer = 1;

// The manager's waves: one actor at a time, a new one 0.5 to 1 s after the last is gone, a wave size drawn
// again every 5 to 10 s; no kill limit; the spawner attached a tenth of a second in.
constexpr uint32_t kOne = 1, kBelowTwo = 2;
constexpr float kRequestDelayMin = 0.5f, kRequestDelayMax = 1.0f;
constexpr float kWaveDelayMin = 5.0f, kWaveDelayMax = 10.0f;
constexpr float kAttachDelay = kDemoHordeWavesFrom;
constexpr uint32_t kNoRoster = 0xFFFFFFFFu;

// What a person sees: a short, stocky figure in green.
constexpr uint32_t kLook = 0x0E003902;
constexpr uint32_t kLookColour = 0xFF38B040u;

// Where the template waits, under the floor.
constexpr Vec3 kUnder{0.0f, 0.0f, -40.0f};

constexpr DemoBone kBones[] = {
    {2, {0.0f, 0.0f, 1.5f}},   {3, {0.0f, 0.0f, 1.0f}},  {10, {0.4f, 0.0f, 1.2f}},
    {11, {-0.4f, 0.0f, 1.2f}}, {12, {0.4f, 0.0f, 0.6f}}, {13, {-0.4f, 0.0f, 0.6f}},
    {14, {0.0f, -0.3f, 1.2f}}, {29, {0.0f, 0.0f, 1.3f}}, {30, {0.0f, 0.0f, 1.7f}},
};
} // namespace

std::vector<uint32_t> AddDemoHorde(WorldArchive& archive, uint32_t worldKey)
{
    GaoDesc horde = DemoEnemyObject("HordeTemplate", kUnder, kDemoHordeBodyRadius, 1.9f);
    const std::vector<uint32_t> items = AddDemoEnemyBody(archive, kBodyBase, horde, kSlots, kGaits, kBones, kTurning,
                                                         DemoStandingFigure(kLook, kLookColour, 0.55f, 1.5f));
    AddDemoModelObject(archive, kDemoHordeTemplate, horde, scripts::Horde::kModel, kTemplateInstance,
                       {{"mao_WeaponTemplate", 0, {kDemoHordeWeapon}}, {"mi_AlliedType", kEnemyOfThePlayer}});
    AddDemoEnemyWeapon(archive, kDemoHordeWeapon, "HordeClub", kClubTip, kDemoHordeDamage);

    GaoDesc location;
    location.name = "HordeLocation";
    location.identity = 0x1000;
    location.matrix = Translation(kDemoHordeAt.x, kDemoHordeAt.y, kDemoHordeAt.z);
    AddDemoModelObject(archive, kDemoHordeLocation, location, scripts::Enemies_Navigation_Horde::kModel,
                       kLocationInstance, {{"mi_EntryKind", kEntryFromAWall}, {"mi_SpawnType", kWalking}});

    // The spawner is a respawning zone over the whole room: the main actor stands in it, so the manager makes
    // it its current one.
    GaoDesc spawner;
    spawner.name = "HordeSpawner";
    spawner.identity = kMessageQueue;
    spawner.volume = {Vec3{-10.0f, -10.0f, -1.0f}, Vec3{10.0f, 10.0f, 4.0f}};
    spawner.extended.flags = kDemoRecordsAi;
    AddDemoModelInstanceObject(archive, kDemoHordeSpawner, spawner, scripts::Enemies_Spawner::kModel, kSpawnerInstance,
                               {{"mao_Templates", 0, {kDemoHordeTemplate}},
                                {"mao_Locations", 0, {kDemoHordeLocation}},
                                {"mai_ActorFlags", 0, {kAttacksThePlayer}},
                                {"mi_RespawnZone", 1},
                                {"mi_ManagerReady", 1},
                                {"mi_InstanceKey", kDemoHordeSpawner},
                                {"mi_Used", 1}});

    GaoDesc manager;
    manager.name = "HordeWaves";
    manager.identity = kMessageQueue;
    manager.extended.flags = kDemoRecordsAi;
    AddDemoModelObject(archive, kDemoHordeWaves, manager, scripts::Enemies_SpawnerManager::kModel, kManagerInstance,
                       {{"mao_Spawners", 0, {kDemoHordeSpawner}},
                        {"mi_WaveMin", kOne},
                        {"mi_WaveMax", kBelowTwo},
                        {"mi_AliveLimit", kOne},
                        {"mf_RequestDelayMin", std::bit_cast<uint32_t>(kRequestDelayMin)},
                        {"mf_RequestDelayMax", std::bit_cast<uint32_t>(kRequestDelayMax)},
                        {"mf_WaveDelayMin", std::bit_cast<uint32_t>(kWaveDelayMin)},
                        {"mf_WaveDelayMax", std::bit_cast<uint32_t>(kWaveDelayMax)},
                        {"mf_AttachDelay", std::bit_cast<uint32_t>(kAttachDelay)},
                        {"mi_InstanceKey", kDemoHordeWaves},
                        {"mi_RosterValue", kNoRoster},
                        {"mi_AutoStart", kOne}});
    archive.AppendToBin(worldKey, items);
    return {kDemoHordeWeapon, kDemoHordeTemplate, kDemoHordeLocation, kDemoHordeSpawner, kDemoHordeWaves};
}

} // namespace tvm_tools
