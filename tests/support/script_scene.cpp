/*
 * Turns a list of scene objects into an archive that holds them as a world. SceneArchive walks the
 * objects once: it writes an object's link table, AI files and event tracks under keys it hands
 * out, records those keys and the matching identity bits in the object's description, then writes
 * the object itself. The world and its lists come last, since they need the object and network
 * keys gathered on the way. Model files are shared between instances, while instance files are
 * written per object.
 */
#include "tests/support/script_scene.h"

#include "scripts/kit/objref.h"

#include <algorithm>
#include <stdexcept>

namespace
{
using namespace tvm_tools;

constexpr std::uint32_t kPlaced = 0x1000 | 0x4000;
constexpr std::uint32_t kExtendedData = 0x2000;
constexpr std::uint32_t kAi = 0x20;
constexpr std::uint32_t kMessageQueue = 0x8000;
constexpr std::uint32_t kEventTracks = 0x2000000;
constexpr std::uint32_t kAnimated = 0x1000 | 0x2;
constexpr std::uint32_t kCustomData = 0x40;
constexpr std::uint32_t kLinkTable = 0x40000;

// A model's files serve every instance of it: placed with its first instance.
void AddModelFile(WorldArchive& archive, std::uint32_t key, const std::vector<std::uint8_t>& bytes)
{
    // A later instance of the same model brings the same keys again; the bytes added first stay.
    if (!archive.Has(key))
    {
        archive.Add(key, WrittenItem{bytes, {}, {}});
    }
}

void AddFiles(WorldArchive& archive, const AiFileSet& files)
{
    archive.Add(files.instanceKey, WrittenItem{files.instance, {}, {}});
    // A key of 0 means that the instance has no variables of its own, and no item is written.
    if (files.ownVariablesKey)
    {
        archive.Add(files.ownVariablesKey, WrittenItem{files.ownVariables, {}, {}});
    }
    AddModelFile(archive, files.modelKey, files.model);
    for (const auto& list : {files.parts, files.variableFunctions})
    {
        for (const auto& [key, bytes] : list)
        {
            AddModelFile(archive, key, bytes);
        }
    }
}

// The instance under the first of its keys; a driver's model, variables and track take the next three,
// an instance's own variables the fifth.
AiFileSet InstanceFiles(const SceneObject& object, std::uint32_t instanceKey)
{
    // Offset 4 lies past the keys a driver takes (0 to 3) and is the last of the five reserved for
    // each object.
    constexpr std::uint32_t kOwnVariablesOffset = 4;
    if (!object.model)
    {
        return DriverFiles(instanceKey, object.driver);
    }
    if (!object.driver.empty())
    {
        throw std::invalid_argument("a scene object runs a model or a driver, not both");
    }
    AiFileSet files = AiFilesFromDescription(*object.model, instanceKey);
    if (!object.overrides.empty())
    {
        // Only the instance and its own variables are replaced; the model, its parts and its
        // variable functions stay as the first call made them.
        const AiFileSet own = AiInstanceFilesFromDescription(*object.model, instanceKey,
                                                             instanceKey + kOwnVariablesOffset, object.overrides);
        files.instance = own.instance;
        files.ownVariablesKey = own.ownVariablesKey;
        files.ownVariables = own.ownVariables;
    }
    return files;
}
} // namespace

// The object list keeps the order of the span. An empty span still gives a world, with an empty
// list and a capacity of 8.
WorldArchive SceneArchive(std::span<const SceneObject> objects, const scripts::ModelDescription* universe)
{
    WorldArchive archive;
    if (universe)
    {
        AddFiles(archive, AiFilesFromDescription(*universe, scripts::kGameStateKey));
    }
    std::vector<std::uint32_t> keys;
    // File and link keys count up from their first key, track keys count down from their last.
    std::uint32_t nextFileKey = kSceneFilesFirstKey;
    std::uint32_t nextTracksKey = kSceneTracksLastKey;
    std::uint32_t nextLinksKey = kSceneLinksFirstKey;
    std::vector<std::uint32_t> networks;
    for (const SceneObject& object : objects)
    {
        GaoDesc d;
        // The animated bits replace the placed ones rather than add to them; the extended data bit
        // is set for every object, as the fields filled in below live there.
        d.identity =
            (object.animated ? kAnimated : kPlaced) | kExtendedData | (object.messageQueue ? kMessageQueue : 0);
        d.name = "scene object";
        d.matrix = TurnedAboutZ(object.at.x, object.at.y, object.at.z, object.turn);
        if (object.record)
        {
            d.identity |= kCustomData;
            d.extended.custom = *object.record;
        }
        if (!object.links.empty())
        {
            d.identity |= kLinkTable;
            d.extended.linkTableKey = nextLinksKey;
            archive.Add(nextLinksKey, WriteLinkTable(object.links));
            ++nextLinksKey;
            for (const LinkDesc& entry : object.links)
            {
                // A network gets one pair item however many objects name it, and that pair holds
                // the key of the first of them: if A and then B link to the same network, A's key
                // is written. The vector also keeps the networks in the order they were first met.
                if (std::find(networks.begin(), networks.end(), entry.pairKey) == networks.end())
                {
                    networks.push_back(entry.pairKey);
                    archive.Add(entry.pairKey, WritePair(object.key, 0));
                }
            }
        }
        d.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
        d.extended.modifiers = object.modifiers;
        if (object.model || !object.driver.empty())
        {
            d.identity |= kAi;
            d.extended.aiKey = nextFileKey;
            AddFiles(archive, InstanceFiles(object, nextFileKey));
            // Five keys are used up even if the object needs fewer, so the second object with AI
            // starts at the first key plus 5 and cannot meet the first one's own variables at plus
            // 4. Objects without a model or driver take none.
            nextFileKey += 5;
        }
        if (object.tracks)
        {
            d.identity |= kEventTracks;
            d.extended.eventTrackKey = nextTracksKey;
            // Both forms are stored under the one key, as for the objects, the world and the key
            // lists.
            archive.Add(nextTracksKey, WriteEventTrackList(*object.tracks, Form::Direct),
                        WriteEventTrackList(*object.tracks, Form::Streamed));
            --nextTracksKey;
        }
        archive.Add(object.key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
        keys.push_back(object.key);
    }
    WowDesc world;
    world.name = "script scene";
    // Eight places more than the objects written: three objects give a capacity of 11.
    world.capacity = static_cast<std::uint32_t>(keys.size()) + 8;
    world.objectListKey = kSceneObjectListKey;
    // Without links the world's network key keeps its default and no network list is written.
    if (!networks.empty())
    {
        world.objectNetworkKey = kSceneNetworkListKey;
        archive.Add(kSceneNetworkListKey, WriteKeyList(networks, Form::Direct), WriteKeyList(networks, Form::Streamed));
    }
    archive.Add(kSceneWorldKey, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    archive.Add(kSceneObjectListKey, WriteKeyList(keys, Form::Direct), WriteKeyList(keys, Form::Streamed));
    return archive;
}
