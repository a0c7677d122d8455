/*
 * Assembles the demo's whole archive: the key and world tables, a small first world, the main
 * world with its many objects, the menu worlds, the route and the texts. The main world's function
 * calls one Add function per feature, gathers the object keys they yield and writes the object
 * list once all are known. It hands back the keys that the title world names as well, and these go
 * straight into the menu worlds. Almost every item is written twice under one key, in a direct and
 * a streamed form.
 */
#include "tools/demo/startworld.h"

#include "scripts/camera/menuingame_model.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demobeacon.h"
#include "tools/demo/demobrute.h"
#include "tools/demo/democamera.h"
#include "tools/demo/democinematic.h"
#include "tools/demo/democlock.h"
#include "tools/demo/democollision.h"
#include "tools/demo/democube.h"
#include "tools/demo/demodancer.h"
#include "tools/demo/demodirector.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demoecho.h"
#include "tools/demo/demoeffects.h"
#include "tools/demo/demofountain.h"
#include "tools/demo/demofxcube.h"
#include "tools/demo/demofxdirector.h"
#include "tools/demo/demofxprop.h"
#include "tools/demo/demogameinterface.h"
#include "tools/demo/demoglowmaterials.h"
#include "tools/demo/demograss.h"
#include "tools/demo/demogrid.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demointerface.h"
#include "tools/demo/demolevel.h"
#include "tools/demo/demomanagers.h"
#include "tools/demo/demomenus.h"
#include "tools/demo/demomenutexts.h"
#include "tools/demo/demomenuworld.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demomotion.h"
#include "tools/demo/demopause.h"
#include "tools/demo/demoplayer.h"
#include "tools/demo/demoprobes.h"
#include "tools/demo/demoprojectile.h"
#include "tools/demo/demoroute.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demospikes.h"
#include "tools/demo/demostagehand.h"
#include "tools/demo/demostrands.h"
#include "tools/demo/demotitle.h"
#include "tools/demo/demotracer.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demovisual.h"
#include "tools/demo/demovolumes.h"
#include "tools/demo/demowater.h"
#include "tools/demo/demowaypoints.h"
#include "tools/demo/demozones.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kGraphic = kDemoCubeGraphic;
constexpr uint32_t kMaterial = kDemoCubeMaterial;
constexpr uint32_t kMainText = 0x3E010001;
constexpr uint32_t kTextBlock = 0x3E010002;
constexpr uint32_t kTextTable = 0x3E010003;
constexpr uint32_t kStrings = 0x3E010004;
constexpr uint32_t kCommonBlock = 0x3E000002;
constexpr uint32_t kCommonTable = 0x3E000003;
constexpr uint32_t kCommonStrings = 0x3E000004;

// Keys of one world's items: its object list, networks, pair and link table, and its objects.
struct WorldKeys
{
    uint32_t world;
    uint32_t base; // the objects' keys follow it
};

// A one-unit cube of a box about its place, without geometry or material; callers that want the
// object drawn fill in the visual themselves.
GaoDesc Prop(const Vec3& at)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000;
    d.matrix = Translation(at.x, at.y, at.z);
    d.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    return d;
}

// at is the place in the world and local the place relative to the father, and the two have to
// agree. The grandchild stands at (2, 1, 0) because child2 is at (2, 0, 0) and its local offset is
// (0, 1, 0).
GaoDesc Child(uint32_t father, const Vec3& at, const Vec3& local)
{
    GaoDesc d = Prop(at);
    d.identity |= 0x400000;
    d.fatherKey = father;
    d.local = Translation(local.x, local.y, local.z);
    return d;
}

void AddObject(WorldArchive& archive, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

// requests is true for the lists of objects and networks and false for the main world's key list.
void AddKeys(WorldArchive& archive, uint32_t key, const std::vector<uint32_t>& keys, bool requests)
{
    archive.Add(key, WriteKeyList(keys, Form::Direct, requests), WriteKeyList(keys, Form::Streamed, requests));
}

// The smallest world here: one object list with a single undrawn prop at the origin.
void AddFirstWorld(WorldArchive& archive)
{
    const uint32_t list = kDemoFirstWorld + 0x10;
    const uint32_t object = kDemoFirstWorld + 0x100;
    WowDesc world;
    world.name = "20 first world";
    world.objectListKey = list;
    archive.Add(kDemoFirstWorld, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    AddKeys(archive, list, {object}, true);
    AddObject(archive, object, Prop({0, 0, 0}));
    archive.AddWorldBin(kDemoFirstWorld);
}

// Gives the objects of the main world that the title world names too.
std::vector<uint32_t> AddMainWorld(WorldArchive& archive)
{
    // Keys are laid out by offset from the world's own key: lists and links from 0x10, props from
    // 0x100, the room from 0x200, the ledge from 0x240, the grid from 0x300, the actor and the
    // dancer from 0x400. A new item needs an offset that none of these blocks uses.
    const uint32_t w = kDemoMainWorld;
    const uint32_t objectList = w + 0x10;
    const uint32_t keyList = w + 0x11;
    const uint32_t networks = w + 0x12;
    const uint32_t networkPair = w + 0x13;
    const uint32_t links = w + 0x14;
    const uint32_t grids = w + 0x300;
    const uint32_t root = w + 0x100;
    const uint32_t child1 = w + 0x101;
    const uint32_t child2 = w + 0x102;
    const uint32_t grandchild = w + 0x103;
    const uint32_t dynamic = w + 0x104;
    const uint32_t hidden = w + 0x105;
    const uint32_t linkedA = w + 0x106;
    const uint32_t linkedB = w + 0x107;

    WowDesc world;
    world.name = "100 main world";
    world.capacity = 48;
    world.keyListKey = keyList;
    world.objectListKey = objectList;
    world.objectNetworkKey = networks;
    // This key is only named here; AddDemoGrid writes the item under the same key further down.
    world.networkKey = grids;
    world.textListKey = kMainText;
    // No fade threshold: the display context's unit fade factor gives the small demo objects low levels,
    // and a threshold would hide them from the second frame on.
    world.fadeThreshold = 0;
    archive.Add(w, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));

    GaoDesc rootProp = Prop({0, 0, 0});
    rootProp.visual.graphicKey = kGraphic;
    rootProp.visual.materialKey = kMaterial;
    rootProp.visual.flags = kDemoVisualFlags;
    rootProp.identity |= 0x2000;
    rootProp.extended.modifiers = DemoRootPropModifiers();
    // Has a box but no visual, so its graphic and material keys stay unset; the same goes for the
    // hidden prop and the linked pair.
    GaoDesc moving = Prop({0, 4, 0});
    moving.identity |= 0x4 | 0x2000;
    moving.secondMask = 0x100000; // asks for a pair list
    GaoDesc unseen = Prop({0, 6, 0});
    unseen.secondMask = 0x20000000; // hidden at start
    GaoDesc a = Prop({8, 0, 0});
    a.identity |= 0x2000 | 0x40000;
    a.extended.linkTableKey = links;
    // The offset from the first linked prop is (0, 3, 4), which puts the two exactly 5 units
    // apart.
    GaoDesc b = Prop({8, 3, 4});
    b.identity |= 0x2000;
    GaoDesc circling = Prop({10, 0, 0});
    // Bit 0x2000000 goes with the event track key set below, and 0x2000 with the extended part
    // that holds the key and the modifiers.
    circling.identity |= 0x2000 | 0x2000000;
    // Drawn wherever the view looks: its ribbon is built while its geometry is drawn.
    circling.secondMask = kSecondShownToFirstView;
    circling.visual.graphicKey = kGraphic;
    circling.visual.materialKey = kDemoPropMaterial;
    circling.visual.flags = kDemoVisualFlags;
    circling.extended.eventTrackKey = kDemoPropTracks;
    circling.extended.modifiers = DemoPropModifiers();
    // The effects are moved out of the returned list and appended, so the entries of
    // DemoPropModifiers keep the front of the modifier list.
    for (ModifierDesc& m : DemoPropEffects())
    {
        circling.extended.modifiers.push_back(std::move(m));
    }

    // The order here is the order in the object list, and each father stands before its children.
    // The circling prop is left out because AddDemoFxProp writes it.
    const std::vector<std::pair<uint32_t, GaoDesc>> objects = {
        {root, rootProp},
        {child1, Child(root, {1, 0, 0}, {1, 0, 0})},
        {child2, Child(root, {2, 0, 0}, {2, 0, 0})},
        {grandchild, Child(child2, {2, 1, 0}, {0, 1, 0})},
        {dynamic, moving},
        {hidden, unseen},
        {linkedA, a},
        {linkedB, b},
    };
    std::vector<uint32_t> keys;
    for (const auto& [key, d] : objects)
    {
        AddObject(archive, key, d);
        keys.push_back(key);
    }
    AddDemoFxProp(archive, kDemoProp, circling);
    keys.push_back(kDemoProp);
    const std::vector<uint32_t> room = AddDemoRoom(archive, w + 0x200);
    keys.insert(keys.end(), room.begin(), room.end());
    // An Add function that returns nothing leaves its keys to be pushed here. A key forgotten at
    // this point would leave its object in the archive but out of the world's object list.
    AddDemoProbes(archive);
    keys.push_back(kDemoProbe);
    keys.push_back(kDemoTrigger);
    AddDemoGrid(archive, grids);
    // The actor and the dancer are given the same base key, so their items share one block and
    // must be kept apart inside it.
    AddDemoActor(archive, w, w + 0x400);
    keys.push_back(kDemoActor);
    AddDemoDancer(archive, w + 0x400);
    keys.push_back(kDemoDancer);
    AddDemoScripted(archive);
    keys.push_back(kDemoScripted);
    AddDemoEcho(archive, kGraphic, kMaterial);
    keys.push_back(kDemoEchoTemplate);
    keys.push_back(kDemoEcho);
    AddDemoFxDirector(archive);
    keys.push_back(kDemoFxDirector);
    const std::vector<uint32_t> spinnerScene = AddDemoDirector(archive, kGraphic, kMaterial);
    keys.insert(keys.end(), spinnerScene.begin(), spinnerScene.end());
    AddDemoGust(archive);
    keys.push_back(kDemoGust);
    const std::vector<uint32_t> zones = AddDemoZones(archive);
    keys.insert(keys.end(), zones.begin(), zones.end());
    keys.push_back(AddDemoGrass(archive, kMaterial));
    const std::vector<uint32_t> effectObjects = AddDemoEffects(archive, w, kGraphic, kMaterial);
    keys.insert(keys.end(), effectObjects.begin(), effectObjects.end());
    // Adds a texture, not an object, so no key is pushed for it.
    AddDemoRenderRecordTexture(archive, w);
    const std::vector<uint32_t> motion = AddDemoMotion(archive, kMaterial);
    keys.insert(keys.end(), motion.begin(), motion.end());
    const std::vector<uint32_t> waypoints = AddDemoWaypoints(archive);
    keys.insert(keys.end(), waypoints.begin(), waypoints.end());
    AddDemoMenuImages(archive, w);
    keys.push_back(kDemoMenuImagesObject);
    // The clock and, further down, the title both take the first menu image by its key, so
    // DemoMenuImages must have at least one entry, and its first entry matters to more than the
    // menus.
    AddDemoClock(archive, DemoMenuImages()[0].key);
    keys.push_back(kDemoClock);
    AddDemoFountain(archive);
    keys.push_back(kDemoFountain);
    const std::vector<uint32_t> effects = AddDemoFxCube(archive, w, kGraphic, kMaterial, DemoCubeEmitter());
    keys.insert(keys.end(), effects.begin(), effects.end());
    const std::vector<uint32_t> interface = AddDemoInterface(archive, w, kGraphic);
    keys.insert(keys.end(), interface.begin(), interface.end());
    keys.push_back(AddDemoGlowMaterials(archive, w));
    AddDemoTitle(archive, DemoMenuImages()[0].key);
    keys.push_back(kDemoTitle);
    const std::vector<uint32_t> water = AddDemoWater(archive, kGraphic, kMaterial);
    keys.insert(keys.end(), water.begin(), water.end());
    const std::vector<uint32_t> strands = AddDemoStrands(archive, kGraphic, kMaterial);
    keys.insert(keys.end(), strands.begin(), strands.end());
    const std::vector<uint32_t> stagehand = AddDemoStagehand(archive);
    keys.insert(keys.end(), stagehand.begin(), stagehand.end());
    const std::vector<uint32_t> managers = AddDemoManagers(archive);
    keys.insert(keys.end(), managers.begin(), managers.end());
    keys.push_back(AddDemoPlayerStart(archive));
    // The camera's keys go two ways: into this world's object list on the next line, and back to
    // the caller for the title world.
    std::vector<uint32_t> shared = AddDemoCamera(archive);
    keys.insert(keys.end(), shared.begin(), shared.end());
    keys.push_back(AddDemoBeacon(archive));
    const std::vector<uint32_t> volumes = AddDemoVolumes(archive, w, kGraphic, kMaterial);
    keys.insert(keys.end(), volumes.begin(), volumes.end());
    keys.push_back(kDemoMannequin);
    keys.push_back(AddDemoLedge(archive, w + 0x240));
    keys.push_back(AddDemoTracer(archive));
    keys.push_back(AddDemoSpikes(archive));
    const std::vector<uint32_t> level = AddDemoLevel(archive, kGraphic, kMaterial);
    keys.insert(keys.end(), level.begin(), level.end());
    const std::vector<uint32_t> cinematic = AddDemoCinematic(archive);
    keys.insert(keys.end(), cinematic.begin(), cinematic.end());
    const std::vector<uint32_t> brute = AddDemoBrute(archive, w, kGraphic, kMaterial);
    keys.insert(keys.end(), brute.begin(), brute.end());
    const std::vector<uint32_t> disciple = AddDemoDisciple(archive, w);
    keys.insert(keys.end(), disciple.begin(), disciple.end());
    keys.push_back(AddDemoActorWeapon(archive));
    const std::vector<uint32_t> projectile = AddDemoProjectile(archive, kGraphic, kMaterial);
    keys.insert(keys.end(), projectile.begin(), projectile.end());
    const std::vector<uint32_t> pause = AddDemoPause(archive, w);
    keys.insert(keys.end(), pause.begin(), pause.end());
    // shared was copied into keys earlier, so this push reaches only the returned list and not the
    // main world's object list.
    shared.push_back(scripts::MenuInGame::kObjectKey);
    const std::vector<uint32_t> gameInterface = AddDemoGameInterface(archive, w);
    keys.insert(keys.end(), gameInterface.begin(), gameInterface.end());
    keys.push_back(AddDemoRayObject(archive));
    keys.push_back(AddDemoRunWall(archive));
    const std::vector<uint32_t> horde = AddDemoHorde(archive, w);
    keys.insert(keys.end(), horde.begin(), horde.end());
    // Written this late because the list is complete only after the last Add call; an object added
    // below this line would be missing from it.
    AddKeys(archive, objectList, keys, true);
    AddKeys(archive, keyList, {linkedA, linkedB}, false);
    // The world has two networks: its own pair of linked props, and the waypoints' pair, which
    // AddDemoWaypoints has already written under its key.
    AddKeys(archive, networks, {networkPair, kDemoWaypointNetwork}, true);
    archive.Add(networkPair, WritePair(linkedA, 0));
    // The link runs one way: linkedA's table names the pair as its network and linkedB as the only
    // target, and linkedB has no table of its own.
    archive.Add(links, WriteLinkTable({{networkPair, {{1, linkedB, 0, 0}}}}));
    // These are the tracks that the circling prop names by key.
    archive.Add(kDemoPropTracks, WriteEventTrackList(DemoPropTracks(), Form::Direct),
                WriteEventTrackList(DemoPropTracks(), Form::Streamed));
    // The cube's geometry and material are written once here, although the root prop and many of
    // the Add calls above name them by key.
    archive.Add(kGraphic, WriteDemoCubeGeometry(Form::Direct), WriteDemoCubeGeometry(Form::Streamed));
    archive.Add(kMaterial, WriteDemoCubeMaterial(Form::Direct), WriteDemoCubeMaterial(Form::Streamed));
    archive.AddWorldBin(w);
    return shared;
}

// A text list of the banks: each bank one English block, its texts one after the other in its string data.
// The list comes first: a list's bin holds the items written after it.
void AddTexts(WorldArchive& archive, uint32_t list, const std::vector<DemoTextBank>& banks)
{
    std::vector<TextListEntry> entries;
    for (const DemoTextBank& bank : banks)
    {
        entries.push_back({bank.key, ".txg"});
    }
    archive.Add(list, WriteTextList(entries));
    for (const DemoTextBank& bank : banks)
    {
        std::vector<TextEntry> texts;
        std::string bytes;
        for (const std::string& text : bank.texts)
        {
            // The offset is taken before the text is appended, so it points at the text's first
            // byte. "Yes" and "No" get the offsets 0 and 4, and with both terminating zeros the
            // string data is 7 bytes long.
            texts.push_back({static_cast<uint32_t>(bytes.size()), text});
            bytes += text + '\0';
        }
        // The descriptor gives the table's size in bytes, not its number of texts, hence the
        // product with kTextEntrySize.
        const std::vector<TextDescriptorEntry> descriptor = {
            {bank.table, bank.strings, static_cast<uint32_t>(texts.size()) * kTextEntrySize}};
        archive.Add(bank.key, WriteTextDescriptor(descriptor, 0, Form::Direct),
                    WriteTextDescriptor(descriptor, 0, Form::Streamed));
        archive.Add(bank.table, WriteTextTable(texts, Form::Direct), WriteTextTable(texts, Form::Streamed));
        archive.Add(bank.strings, WriteStringData(bytes));
    }
}
} // namespace

// The first world comes before the main world, and the caller can pass this list to DemoStartWorld
// as it is.
std::vector<uint32_t> DemoRoomWorlds()
{
    return {kDemoFirstWorld, kDemoMainWorld};
}

std::vector<uint32_t> DemoLevelWorlds()
{
    return {kDemoLevelWorld};
}

std::vector<uint32_t> DemoMenuStart()
{
    return {kDemoMenuStartWorld};
}

// startWorlds fills only the start list's row of the world table. The worlds themselves are
// written whatever it holds, so archives for different starts differ in that row and not in their
// content.
WorldArchive DemoStartWorld(const std::vector<uint32_t>& startWorlds)
{
    WorldArchive archive;
    // The progress gates' windows run in this order: the start, the main menu, the level, its route, the
    // route's checkpoint, then the later list.
    const std::vector<ListKeyEntry> lists = {{kDemoStartList, "start"},
                                             {kDemoMainMenuList, "main menu"},
                                             {kDemoLevelList, "level"},
                                             {kDemoRouteList, "route"},
                                             {kDemoRouteCheckpointWorld, "route checkpoint"},
                                             {kDemoLaterList, "later"}};
    // One table goes under both keys, the streaming and the direct one, so the order of the lists
    // is the same for either way of loading.
    archive.Add(kListKeyTableStreaming, WriteListKeyTable(0, lists));
    archive.Add(kListKeyTableDirect, WriteListKeyTable(0, lists));
    archive.Add(kWorldTableKey, WriteWorldTable({{kDemoStartList, startWorlds},
                                                 {kDemoMainMenuList, {kDemoTitleWorld}},
                                                 {kDemoLevelList, {kDemoNewGameWorld}},
                                                 {kDemoRouteList, DemoLevelWorlds()}}));
    AddFirstWorld(archive);
    // The inner call runs first, being an argument: the main world is written in full before the
    // menu worlds are begun, and these receive the keys it shares.
    AddDemoMenuWorlds(archive, kGraphic, kMaterial, AddMainWorld(archive));
    AddDemoRoute(archive, kGraphic, kMaterial);
    AddTexts(archive, kMainText, {{kTextBlock, kTextTable, kStrings, {"Welcome"}}});
    // The bank with "Yes" and "No" stays first in the common list, and the menus' banks follow it
    // in their own order.
    std::vector<DemoTextBank> common = {{kCommonBlock, kCommonTable, kCommonStrings, {"Yes", "No"}}};
    const std::vector<DemoTextBank> menus = DemoMenuTextBanks();
    common.insert(common.end(), menus.begin(), menus.end());
    AddTexts(archive, kDemoCommonTextList, common);
    // The bin is made for the main text list, under the key derived from that list and index 0,
    // after both text lists have been written.
    archive.AddBin(TextBinKey(kMainText, 0), kMainText);
    return archive;
}

} // namespace tvm_tools
