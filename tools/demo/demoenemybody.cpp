/*
 * Describes an enemy's object and writes what it refers to under keys counted from one base: the
 * action kit with its gaits, the skeleton, the zones and the collision body. DemoEnemyObject comes
 * first, since AddDemoEnemyBody reads the volume it sets and then fills the object's keys. The
 * object itself is not written here, so the caller adds it to the archive after that. Weapons are
 * separate objects with keys of their own, written whole by AddDemoEnemyWeapon.
 */
#include "tools/demo/demoenemybody.h"

#include "scripts/enemies/coordination/weapon_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/democollision.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demotracks.h"

#include <algorithm>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kDynamic = 0x4;
// The body that the others' zones meet, as every actor of the game has: the models switch it off as he dies.
constexpr uint32_t kHasGeometry = 0x100;
constexpr uint32_t kHasZoneSet = 0x200;
// Detected by the blades' sweeps, as fighting actors are.
constexpr uint32_t kDetected = 0x400;
constexpr uint32_t kMessageQueue = 0x8000;
// This bit and the two below belong to the object's second mask, not to its identity, where
// 0x400000 marks a skeleton bone that has a father.
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint32_t kDeactivated = 0x400000;
// The collision casts go through its body, listing it (their walls and floors stand behind it).
constexpr uint32_t kPassThrough = 0x1000000;
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;

// Unlisted slots are filled with base + 0x11, so the first gait has to use the block's keys. With
// five slots and a second gait listing slot 2, the kit holds base + 0x11 everywhere but in slot 2,
// which holds base + 0x12. A slot listed by two gaits goes to the later one.
void AddKit(WorldArchive& archive, uint32_t base, uint32_t slots, std::span<const DemoGait> gaits, uint8_t itemFlags)
{
    const uint32_t firstAction = base + 0x11;
    const uint32_t firstList = base + 0x40;
    // The index counts gaits with keys of their own too: gait 2 on the block's keys has its action
    // at base + 0x13 and its list at base + 0x42, whatever stands before it.
    const auto actionKey = [&](std::size_t g)
    { return gaits[g].ownKeys ? gaits[g].ownKeys : static_cast<uint32_t>(firstAction + g); };
    const auto listKey = [&](std::size_t g)
    { return gaits[g].ownKeys ? gaits[g].ownKeys + 1 : static_cast<uint32_t>(firstList + g); };
    bool fits = !gaits.empty();
    for (std::size_t g = 0; g < gaits.size(); ++g)
    {
        // Index 7 would give base + 0x18, the channel map's key. The check runs before the first
        // Add.
        fits = fits && (gaits[g].ownKeys != 0 || g < kDemoMaxGaits);
    }
    if (!fits)
    {
        throw std::invalid_argument("a demo kit has one to seven gaits of its block's keys, then gaits of their own");
    }
    std::vector<uint32_t> kit(slots, firstAction);
    for (std::size_t g = 0; g < gaits.size(); ++g)
    {
        for (const int slot : gaits[g].actions)
        {
            // A slot outside the kit throws here; a negative one becomes a huge index and throws
            // as well.
            kit.at(static_cast<std::size_t>(slot)) = actionKey(g);
        }
    }
    archive.Add(base + 0x10, WriteActionKit(kit, Form::Direct), WriteActionKit(kit, Form::Streamed));
    for (std::size_t g = 0; g < gaits.size(); ++g)
    {
        // The turn is left out of the test, so a gait that just turns is in place.
        const bool inPlace = gaits[g].forward == 0.0f && gaits[g].left == 0.0f;
        ActActionDesc played = DemoOneListAction(listKey(g), inPlace ? kInPlace : kToDynamics);
        // The flags are or-ed, so a direction given by both the kit and the gait mixes: 5 and 2 in
        // bits 3-5 make 7.
        played.items[0].flags = itemFlags | gaits[g].itemFlags;
        archive.Add(actionKey(g), WriteAction(played, Form::Direct), WriteAction(played, Form::Streamed));
    }
    for (std::size_t g = 0; g < gaits.size(); ++g)
    {
        EveListDesc step = DemoStepTracks(gaits[g].frames, gaits[g].forward, gaits[g].left, gaits[g].turn);
        std::vector<DemoAnimationEvent> events = gaits[g].events;
        if (gaits[g].strikeTo > gaits[g].strikeFrom)
        {
            events.push_back({gaits[g].strikeFrom, 213, gaits[g].strikeArg});
            events.push_back({gaits[g].strikeTo, 214, gaits[g].strikeArg});
        }
        if (!events.empty())
        {
            // The strike's events were appended last and may belong earlier. The sort is stable,
            // so on a shared frame the gait's own events stay ahead of the strike's.
            std::stable_sort(events.begin(), events.end(),
                             [](const DemoAnimationEvent& a, const DemoAnimationEvent& b)
                             { return a.frame < b.frame; });
            step.tracks.push_back(DemoAnimationEventTrack(events, gaits[g].frames));
        }
        archive.Add(listKey(g), WriteEventTrackList(step, Form::Direct), WriteEventTrackList(step, Form::Streamed));
    }
}

// The root on channel 1, one bone on each channel given, then the figure; their items.
std::vector<uint32_t> AddSkeleton(WorldArchive& archive, uint32_t base, std::span<const DemoBone> bones,
                                  const DemoFigure& figure)
{
    const uint32_t firstBone = base + 0x20;
    // The keys from base + 0x20 to base + 0x3F hold the root and 31 more, and a block takes two,
    // its bone and its geometry. The seven blocks of DemoStandingFigure thus leave 17 keys for
    // bones and joints.
    if (bones.size() + figure.joints.size() + 2 * figure.blocks.size() >= 0x20)
    {
        throw std::invalid_argument("a demo skeleton's bones and blocks fit below the gaits' lists");
    }
    DemoSkeleton skeleton{{firstBone}, {{0, 1, 0}}, {}};
    GaoDesc root;
    root.identity = 0x1000;
    archive.Add(firstBone, WriteGao(root, Form::Direct), WriteGao(root, Form::Streamed));
    for (const DemoBone& b : bones)
    {
        GaoDesc bone;
        bone.local = Translation(b.at.x, b.at.y, b.at.z);
        // The list's size gives the next free key, and the last argument, 0, hangs the bone on the
        // root, the first in the list.
        AddDemoSkeletonBone(archive, skeleton, static_cast<uint32_t>(firstBone + skeleton.keys.size()), b.channel, bone,
                            0);
    }
    AddDemoFigure(archive, skeleton, figure, static_cast<uint32_t>(firstBone + skeleton.keys.size()));
    return WriteDemoSkeleton(archive, skeleton, base + 0x18, base + 0x19, base + 0x1A);
}
} // namespace

GaoDesc DemoEnemyObject(const char* name, const Vec3& at, float halfWidth, float height)
{
    GaoDesc body;
    body.name = name;
    body.identity = 0x1000 | 0x2000 | 0x2 | kDynamic | kHasGeometry | kHasZoneSet | kDetected | kMessageQueue;
    body.secondMask |= kWantsPairList | kPassThrough;
    body.stateByte = kDemoFighterState;
    body.matrix = Translation(at.x, at.y, at.z);
    body.volume = {Vec3{-halfWidth, -halfWidth, 0.0f}, Vec3{halfWidth, halfWidth, height}};
    return body;
}

std::vector<uint32_t> AddDemoEnemyBody(WorldArchive& archive, uint32_t base, GaoDesc& body, uint32_t slots,
                                       std::span<const DemoGait> gaits, std::span<const DemoBone> bones,
                                       uint8_t itemFlags, const DemoFigure& figure, std::span<const DemoZone> moreZones)
{
    AddKit(archive, base, slots, gaits, itemFlags);
    const std::vector<uint32_t> items = AddSkeleton(archive, base, bones, figure);
    body.animation.kitKey = base + 0x10;
    body.animation.channelTableKey = base + 0x18;
    // This is the reference that names the bone table at base + 0x1A; the object is not given the
    // table's own key.
    body.animation.skeletonKey = base + 0x19;
    AddDemoFeetZone(archive, base + 0x1B, base + 0x1C, moreZones);
    body.zoneSetKey = base + 0x1B;
    // The box's upper corner gives the half width and the height, so the volume must be set, and
    // centred on the root, before this call.
    AddDemoBodySet(archive, base + 0x1D, base + 0x1E, body.volume[1].x, body.volume[1].z);
    body.collisionMapKey = base + 0x1D;
    return items;
}

void AddDemoEnemyWeapon(WorldArchive& archive, uint32_t key, const char* name, const Vec3& tip, int32_t damage)
{
    const uint32_t instance = key + 1, zoneSet = key + 3, zoneDefinition = key + 4;
    AddDemoBladeZone(archive, zoneSet, zoneDefinition, {}, tip);
    GaoDesc weapon;
    weapon.name = name;
    weapon.identity = 0x1000 | 0x2000 | kDetected | kMessageQueue;
    weapon.matrix = Translation(0.0f, 0.0f, -50.0f);
    weapon.zoneSetKey = zoneSet;
    // The template waits deactivated: only the copies in the hands play its model (one lying about would
    // count as a weapon on the ground).
    weapon.secondMask |= kDeactivated;
    // The weapon's model comes with the first weapon.
    const auto add = archive.Has(scripts::Weapon::kModel.key) ? AddDemoModelInstanceObject : AddDemoModelObject;
    add(archive, key, weapon, scripts::Weapon::kModel, instance, {{"mi_ThrowDamage", static_cast<uint32_t>(damage)}});
}

} // namespace tvm_tools
