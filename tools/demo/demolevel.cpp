#include "tools/demo/demolevel.h"

#include "scripts/demo/demoleveldriver_model.h"
#include "scripts/demo/demosectorstarter_model.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/levels/sector_model.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/io_mover_model.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/io_pickup_model.h"
#include "scripts/objects/rotatingleverex_model.h"
#include "scripts/objects/protocol.h"
#include "tools/demo/democollision.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/startworld.h"
#include "tools/demo/demovisual.h"

#include <bit>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kCollisionMap = 0x100;

// Instance keys of the main world's bin; an instance's own variables take the next key.
constexpr uint32_t kDoorInstance = 0x0E001E01;
constexpr uint32_t kDoorSet = 0x0E001E03;
constexpr uint32_t kDoorElement = 0x0E001E04;
constexpr uint32_t kSectorInstance = 0x0E001E06;
constexpr uint32_t kGateInstance = 0x0E001E09;
constexpr uint32_t kIoManagerInstance = 0x0E001E18;
constexpr uint32_t kSectorManagerInstance = 0x0E001E1A;
constexpr uint32_t kLeverInstance = 0x0E001E31;
constexpr uint32_t kMoverInstance = 0x0E001E35;
constexpr uint32_t kPickupInstance = 0x0E001E3B;
// A range id of the gate whose last digit 1 keeps the object on from the gate's range world on.
constexpr int32_t kLeverId = 40101;
constexpr int32_t kMoverId = 31;
constexpr uint32_t kTranslateAlongLocalZ = 3;
constexpr uint32_t kCollectible = 2;

uint32_t Word(float f)
{
    return std::bit_cast<uint32_t>(f);
}

GaoDesc Plain(const char* name, uint32_t identity, const Vec3& at = {})
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | identity;
    d.matrix = Translation(at.x, at.y, at.z);
    return d;
}

// The demo cube stretched to the size (the axis scales with the scale flag, as the engine keeps them), its
// box about its place.
GaoDesc Block(const char* name, uint32_t identity, const Vec3& at, const Vec3& size, uint32_t graphicKey,
              uint32_t materialKey)
{
    GaoDesc d = Plain(name, kVisual | identity, at);
    constexpr uint32_t kScaleFlag = 0x08;
    const float sizes[] = {size.x, size.y, size.z};
    for (int row = 0; row < 3; ++row)
    {
        d.matrix.m[static_cast<std::size_t>(row * 4 + 3)] = sizes[row];
    }
    d.matrix.flags |= kScaleFlag;
    const Vec3 half{0.5f * size.x, 0.5f * size.y, 0.5f * size.z};
    d.volume = {Vec3{-half.x, -half.y, -half.z}, half};
    d.visual.graphicKey = graphicKey;
    d.visual.materialKey = materialKey;
    d.visual.flags = kDemoVisualFlags;
    return d;
}

// Its collision box is the block, given unscaled as the collision reads it.
GaoDesc Door(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc d = Block("Door", kMessageQueue | kCollisionMap, kDemoDoorAt, kDemoDoorSize, graphicKey, materialKey);
    const Vec3 half = d.volume[1];
    AddDemoBoxSet(archive, kDoorSet, kDoorElement, {-half.x, -half.y, -half.z}, half);
    d.collisionMapKey = kDoorSet;
    return d;
}
} // namespace

std::vector<uint32_t> AddDemoLevel(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    namespace door = scripts::IO_MovingDoor;
    namespace sector = scripts::Sector;
    namespace starter = scripts::DemoSectorStarter;
    AddDemoModelObject(archive, scripts::IO_Manager::kObjectKey, Plain("IO_Manager", kMessageQueue),
                       scripts::IO_Manager::kModel, kIoManagerInstance, {});
    AddDemoModelObject(archive, scripts::Sector_Manager::kObjectKey, Plain("Sector_Manager", kMessageQueue),
                       scripts::Sector_Manager::kModel, kSectorManagerInstance, {});
    AddDemoModelObject(archive, kDemoDoor, Door(archive, graphicKey, materialKey), door::kModel, kDoorInstance,
                       {{"mi_IOId", static_cast<uint32_t>(kDemoDoorId)},
                        {"mk_owner", kDemoDoor},
                        {"mv_Translation", 0, {Word(0.0f), Word(0.0f), Word(kDemoDoorRise)}},
                        {"mf_OpenDuration", Word(kDemoDoorOpenTime)},
                        {"mf_CloseDuration", Word(kDemoDoorOpenTime)},
                        {"mf_OpenWait", Word(kDemoDoorWait)},
                        {"mi_CollisionClosed", 1},
                        {"mi_CollisionClosing", 1}});
    GaoDesc volume = Plain("DoorSector", kMessageQueue, kDemoDoorSectorAt);
    const Vec3 h = kDemoDoorSectorHalf;
    volume.volume = {Vec3{-h.x, -h.y, -h.z}, h};
    AddDemoModelObject(archive, kDemoDoorSector, volume, sector::kModel, kSectorInstance,
                       {{"mi_Type", 1},
                        {"mi_IOId", static_cast<uint32_t>(kDemoDoorSectorId)},
                        {"mk_owner", kDemoDoorSector},
                        {"mao_Targets", 0, {kDemoDoor}},
                        {"mai_EntryCodes", 0, {static_cast<uint32_t>(scripts::objects::kEventOn)}}});
    AddDemoModelObject(archive, kDemoProgressGate, Plain("Gate12", kMessageQueue), scripts::gates::kGate12Model,
                       kGateInstance, {{"mak_From", 0, {kDemoStartList}},
                        {"mak_Until", 0, {kDemoLaterList}},
                        {"mak_RFrom", 0, {kDemoStartList}}});
    AddDemoModelObject(archive, starter::kObjectKey, Plain("SectorStarter", 0), starter::kModel,
                       starter::kInstanceKey, {});
    AddDemoModelObject(archive, kDemoLever,
                       Block("Lever", kMessageQueue, kDemoLeverAt, kDemoLeverSize, graphicKey, materialKey),
                       scripts::RotatingLeverEx::kModel, kLeverInstance,
                       {{"mf_MinAngle", Word(0.0f)},
                        {"mf_MaxAngle", Word(kDemoLeverLimit)},
                        {"mi_Interactive", 1},
                        {"mi_IOId", static_cast<uint32_t>(kLeverId)},
                        {"mk_owner", kDemoLever},
                        {"mi_LimitMessagesOn", 1},
                        {"mao_EventObjects", 0, {kDemoDoor, kDemoMover}},
                        {"mai_ActionAtMax", 0, {1, 1}},
                        {"maf_EventDelays", 0, {Word(kDemoDoorDelay), Word(0.0f)}}});
    archive.Add(kDemoSlab, WriteGao(Block("Slab", 0, kDemoSlabAt, kDemoSlabSize, graphicKey, materialKey), Form::Direct),
                WriteGao(Block("Slab", 0, kDemoSlabAt, kDemoSlabSize, graphicKey, materialKey), Form::Streamed));
    AddDemoModelObject(archive, kDemoMover, Plain("Mover", kMessageQueue), scripts::IO_Mover::kModel,
                       kMoverInstance,
                       {{"mao_Parts", 0, {kDemoSlab}},
                        {"mai_AxisCode", 0, {kTranslateAlongLocalZ}},
                        {"maf_Duration", 0, {Word(kDemoSlabTime)}},
                        {"maf_Distance", 0, {Word(kDemoSlabRise)}},
                        {"mi_IOId", static_cast<uint32_t>(kMoverId)},
                        {"mk_owner", kDemoMover}});
    const Vec3 pickupSize{kDemoPickupSize, kDemoPickupSize, kDemoPickupSize};
    AddDemoModelObject(archive, kDemoPickup,
                       Block("Pickup", kMessageQueue, kDemoPickupAt, pickupSize, graphicKey, materialKey),
                       scripts::IO_Pickup::kModel, kPickupInstance,
                       {{"mi_PickupMode", kCollectible},
                        {"mf_PulseTime", Word(1.0f)},
                        {"mf_HoverDivisor", Word(4.0f)},
                        {"mk_owner", kDemoPickup}});
    AddDemoModelObject(archive, scripts::DemoLevelDriver::kObjectKey, Plain("LevelDriver", 0),
                       scripts::DemoLevelDriver::kModel, scripts::DemoLevelDriver::kInstanceKey, {});
    return {scripts::IO_Manager::kObjectKey, scripts::Sector_Manager::kObjectKey, kDemoDoor, kDemoDoorSector,
            kDemoProgressGate, starter::kObjectKey, kDemoLever, kDemoSlab, kDemoMover, kDemoPickup,
            scripts::DemoLevelDriver::kObjectKey};
}

} // namespace tvm_tools
