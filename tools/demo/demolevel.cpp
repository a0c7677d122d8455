/*
 * Adds the objects of a small interactive level and wires them together through their keys. The
 * sector has the door and the falling box as targets, and the lever has the door, the mover and
 * the platform; the mover in turn works the slab, and the falling box refers to a rest object
 * below it. Scripted objects go through AddDemoModelObject with the values that differ from their
 * model's own, while the slab and the box's rest are plain objects written straight to the
 * archive. The caller gets the keys of the objects back.
 */
#include "tools/demo/demolevel.h"

#include "scripts/demo/demoleveldriver_model.h"
#include "scripts/demo/demosectorstarter_model.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/levels/sector_model.h"
#include "scripts/objects/io_fallingbox_model.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/io_mover_model.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/io_pickup_model.h"
#include "scripts/objects/io_risingplatform_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex_model.h"
#include "tools/demo/democollision.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demovisual.h"
#include "tools/demo/startworld.h"

#include <bit>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kCollisionMap = 0x100;

// Instance keys of the main world's bin; an instance's own variables take the next key.
constexpr uint32_t kDoorInstance = 0x0E001E01;
// The door's collision set and its element come right after the door's variables at 0x0E001E02, so
// these keys are not free for another instance.
constexpr uint32_t kDoorSet = 0x0E001E03;
constexpr uint32_t kDoorElement = 0x0E001E04;
constexpr uint32_t kSectorInstance = 0x0E001E06;
constexpr uint32_t kGateInstance = 0x0E001E09;
// Its variables take 0x0E001E19 and the next instance starts at 0x0E001E1A, so moving either key
// by one would make them collide.
constexpr uint32_t kIoManagerInstance = 0x0E001E18;
constexpr uint32_t kSectorManagerInstance = 0x0E001E1A;
constexpr uint32_t kLeverInstance = 0x0E001E31;
constexpr uint32_t kMoverInstance = 0x0E001E35;
constexpr uint32_t kPickupInstance = 0x0E001E3B;
constexpr uint32_t kPlatformInstance = 0x0E001E41;
constexpr uint32_t kFallingBoxInstance = 0x0E001E45;
// A range id of the gate whose last digit 1 keeps the object on from the gate's range world on.
constexpr int32_t kLeverId = 40101;
constexpr int32_t kMoverId = 31;
constexpr uint32_t kTranslateAlongLocalZ = 3;
constexpr uint32_t kCollectible = 2;

// Variable values are handed over as 32-bit words, so a float must go in by its bits: 1.0f becomes
// 0x3F800000, where a plain conversion would give the integer 1.
uint32_t Word(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// An object without a visual or a volume, placed at the given point or else at the origin. The
// base bit is added here, so callers pass only the further identity bits, or 0.
GaoDesc Plain(const char* name, uint32_t identity, const Vec3& at = {})
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | identity;
    d.matrix = Translation(at.x, at.y, at.z);
    return d;
}

// Its collision box is the block, given unscaled as the collision reads it.
GaoDesc Door(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc d =
        DemoCubeBlock("Door", kMessageQueue | kCollisionMap, kDemoDoorAt, kDemoDoorSize, graphicKey, materialKey);
    d.extended.flags = kDemoRecordsAi | kDemoRecordsPosition; // a sliding door
    // The upper corner of the block's volume serves as its half size; its negative gives the lower
    // corner, which keeps the collision box centred on the door.
    const Vec3 half = d.volume[1];
    AddDemoBoxSet(archive, kDoorSet, kDoorElement, {-half.x, -half.y, -half.z}, half);
    // Ties the door to the set just added under the same key; the identity passed above carries
    // the matching kCollisionMap bit.
    d.collisionMapKey = kDoorSet;
    return d;
}
} // namespace

// The returned keys follow the order in which the objects are added. An object added here needs
// its key in that list as well, or the caller does not learn of it; the door's collision set is
// not an object and stays out.
std::vector<uint32_t> AddDemoLevel(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    namespace door = scripts::IO_MovingDoor;
    namespace sector = scripts::Sector;
    namespace starter = scripts::DemoSectorStarter;
    AddDemoModelObject(archive, scripts::IO_Manager::kObjectKey, Plain("IO_Manager", kMessageQueue),
                       scripts::IO_Manager::kModel, kIoManagerInstance, {});
    AddDemoModelObject(archive, scripts::Sector_Manager::kObjectKey, Plain("Sector_Manager", kMessageQueue),
                       scripts::Sector_Manager::kModel, kSectorManagerInstance, {});
    // Single values stand right after the name, while vectors and lists give 0 and then their
    // words in braces. The translation has only a z part, so the door opens along its vertical
    // axis, by kDemoDoorRise. Opening and closing take the same time.
    AddDemoModelObject(archive, kDemoDoor, Door(archive, graphicKey, materialKey), door::kModel, kDoorInstance,
                       {{"mi_IOId", static_cast<uint32_t>(kDemoDoorId)},
                        {"mk_owner", kDemoDoor},
                        {"mv_Translation", 0, {Word(0.0f), Word(0.0f), Word(kDemoDoorRise)}},
                        {"mf_OpenDuration", Word(kDemoDoorOpenTime)},
                        {"mf_CloseDuration", Word(kDemoDoorOpenTime)},
                        {"mf_OpenWait", Word(kDemoDoorWait)},
                        {"mi_CollisionClosed", 1},
                        {"mi_CollisionClosing", 1}});
    // The matrix places the sector and the volume is given around that place, so the corners are
    // plus and minus the half size and not world coordinates.
    GaoDesc volume = Plain("DoorSector", kMessageQueue, kDemoDoorSectorAt);
    const Vec3 h = kDemoDoorSectorHalf;
    volume.volume = {Vec3{-h.x, -h.y, -h.z}, h};
    // Targets and entry codes go together by position: the door gets kEventOn and the falling box
    // 0. A new target needs a code at the same place in the second list.
    AddDemoModelObject(archive, kDemoDoorSector, volume, sector::kModel, kSectorInstance,
                       {{"mi_Type", 1},
                        {"mi_IOId", static_cast<uint32_t>(kDemoDoorSectorId)},
                        {"mk_owner", kDemoDoorSector},
                        {"mao_Targets", 0, {kDemoDoor, kDemoFallingBox}},
                        // Code 0 sends the box 110.
                        {"mai_EntryCodes", 0, {static_cast<uint32_t>(scripts::objects::kEventOn), 0}}});
    // The gate spans from the start world's list to the later one. Its range world is the start
    // list too, so the lever, whose id refers to that range, is on from the first world.
    AddDemoModelObject(
        archive, kDemoProgressGate, Plain("Gate12", kMessageQueue), scripts::gates::kGate12Model, kGateInstance,
        {{"mak_From", 0, {kDemoStartList}}, {"mak_Until", 0, {kDemoLaterList}}, {"mak_RFrom", 0, {kDemoStartList}}});
    AddDemoModelObject(archive, starter::kObjectKey, Plain("SectorStarter", 0), starter::kModel, starter::kInstanceKey,
                       {});
    // The three event lists are read side by side, one entry for each of the door, the mover and
    // the platform, and must keep the same length. Each target gets action 1 at the upper limit,
    // kDemoLeverLimit; only the door is given a delay of its own, while the other two have 0.
    AddDemoModelObject(archive, kDemoLever,
                       DemoCubeBlock("Lever", kMessageQueue, kDemoLeverAt, kDemoLeverSize, graphicKey, materialKey),
                       scripts::RotatingLeverEx::kModel, kLeverInstance,
                       {{"mf_MinAngle", Word(0.0f)},
                        {"mf_MaxAngle", Word(kDemoLeverLimit)},
                        {"mi_Interactive", 1},
                        {"mi_IOId", static_cast<uint32_t>(kLeverId)},
                        {"mk_owner", kDemoLever},
                        {"mi_LimitMessagesOn", 1},
                        {"mao_EventObjects", 0, {kDemoDoor, kDemoMover, kDemoPlatform}},
                        {"mai_ActionAtMax", 0, {1, 1, 1}},
                        {"maf_EventDelays", 0, {Word(kDemoDoorDelay), Word(0.0f), Word(0.0f)}}});
    // The slab has no script of its own; the mover names it as its part, so its key must stay the
    // one listed there.
    const GaoDesc slab = DemoCubeBlock("Slab", 0, kDemoSlabAt, kDemoSlabSize, graphicKey, materialKey);
    archive.Add(kDemoSlab, WriteGao(slab, Form::Direct), WriteGao(slab, Form::Streamed));
    // Its one part slides.
    GaoDesc mover = Plain("Mover", kMessageQueue);
    mover.extended.flags = kDemoRecordsAi | kDemoRecordsPosition;
    // Parts, axis codes, durations and distances are parallel lists. A second part would need an
    // entry in each of them.
    AddDemoModelObject(archive, kDemoMover, mover, scripts::IO_Mover::kModel, kMoverInstance,
                       {{"mao_Parts", 0, {kDemoSlab}},
                        {"mai_AxisCode", 0, {kTranslateAlongLocalZ}},
                        {"maf_Duration", 0, {Word(kDemoSlabTime)}},
                        {"maf_Distance", 0, {Word(kDemoSlabRise)}},
                        {"mi_IOId", static_cast<uint32_t>(kMoverId)},
                        {"mk_owner", kDemoMover}});
    // It rises on the lever's Event 206 (the id in the low half, the parameter in the high half).
    constexpr uint32_t kOnEvent206 =
        (static_cast<uint32_t>(scripts::objects::kEventOn) << 16) | static_cast<uint32_t>(scripts::objects::kMsgEvent);
    // The trigger must match what the lever sends: if its action for the platform changes,
    // kOnEvent206 has to change with it.
    AddDemoModelObject(
        archive, kDemoPlatform,
        DemoCubeBlock("Platform", kMessageQueue, kDemoPlatformAt, kDemoPlatformSize, graphicKey, materialKey),
        scripts::IO_RisingPlatform::kModel, kPlatformInstance,
        {{"mi_StartTrigger", kOnEvent206},
         {"mi_Enabled", 1},
         {"mf_RiseSpeed", Word(kDemoPlatformSpeed)},
         {"mf_RiseHeight", Word(kDemoPlatformRise)}});
    const Vec3 boxSize{kDemoFallingBoxSize, kDemoFallingBoxSize, kDemoFallingBoxSize};
    // Only z differs from the box's place, lowered by kDemoFallingBoxDrop. With the same size for
    // both blocks, the rest marks exactly where the box is to end.
    const Vec3 restAt{kDemoFallingBoxAt.x, kDemoFallingBoxAt.y, kDemoFallingBoxAt.z - kDemoFallingBoxDrop};
    const GaoDesc rest = DemoCubeBlock("BoxRest", 0, restAt, boxSize, graphicKey, materialKey);
    archive.Add(kDemoBoxRest, WriteGao(rest, Form::Direct), WriteGao(rest, Form::Streamed));
    // The box finds its resting place through the key in mo_Rest and not through coordinates, so
    // moving the BoxRest object moves the end of the fall.
    AddDemoModelObject(
        archive, kDemoFallingBox,
        DemoCubeBlock("FallingBox", kMessageQueue, kDemoFallingBoxAt, boxSize, graphicKey, materialKey),
        scripts::IO_FallingBox::kModel, kFallingBoxInstance,
        {{"mo_Rest", kDemoBoxRest}, {"mf_Speed", Word(kDemoFallingBoxSpeed)}, {"mk_owner", kDemoFallingBox}});
    const Vec3 pickupSize{kDemoPickupSize, kDemoPickupSize, kDemoPickupSize};
    // The mode is a whole number and goes in as it is, while the pulse time and the divisor are
    // floats and need Word.
    AddDemoModelObject(archive, kDemoPickup,
                       DemoCubeBlock("Pickup", kMessageQueue, kDemoPickupAt, pickupSize, graphicKey, materialKey),
                       scripts::IO_Pickup::kModel, kPickupInstance,
                       {{"mi_PickupMode", kCollectible},
                        {"mf_PulseTime", Word(1.0f)},
                        {"mf_HoverDivisor", Word(4.0f)},
                        {"mk_owner", kDemoPickup}});
    // Like the sector starter, the driver has the base bit alone, without the message queue bit of
    // the other scripted objects here. Its keys come from its model's header, and the empty list
    // leaves the model's values unchanged.
    AddDemoModelObject(archive, scripts::DemoLevelDriver::kObjectKey, Plain("LevelDriver", 0),
                       scripts::DemoLevelDriver::kModel, scripts::DemoLevelDriver::kInstanceKey, {});
    return {scripts::IO_Manager::kObjectKey,
            scripts::Sector_Manager::kObjectKey,
            kDemoDoor,
            kDemoDoorSector,
            kDemoProgressGate,
            starter::kObjectKey,
            kDemoLever,
            kDemoSlab,
            kDemoMover,
            kDemoPlatform,
            kDemoBoxRest,
            kDemoFallingBox,
            kDemoPickup,
            scripts::DemoLevelDriver::kObjectKey};
}

} // namespace tvm_tools
