/*
 * Loads a small world in which one item is replaced by fuzz bytes, and holds the loader set-up,
 * archive opening and key request that the other world targets use. The selector picks the item
 * and the reading mode; the other items stay well formed, so the loader can get as far as the
 * input allows. A loaded world is prepared, resolved and destroyed in that order, before the
 * archive closes and the maps are reset.
 */
#include "fuzz/world/world_target.h"

#include "Extern/Base/common/src/base/exception.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/world.h"
#include "engine/world/worldload.h"
#include "fuzz/loader/loaderstart.h"
#include "fuzz/loader/scratch.h"
#include "tools/archive/worldwriter.h"

#include <string>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kWorld = 0x0E000001;
constexpr std::uint32_t kObjectList = 0x0E000010;
constexpr std::uint32_t kNetworks = 0x0E000011;
constexpr std::uint32_t kPair = 0x0E000012;
constexpr std::uint32_t kLinks = 0x0E000013;
constexpr std::uint32_t kFirst = 0x0E000101;
constexpr std::uint32_t kSecond = 0x0E000102;
// Which item the input replaces: bits 0-1 of the selector; bit 2 asks for speed mode.
constexpr std::uint32_t kReplaced[3] = {kWorld, kObjectList, kSecond};

// The richer of the two objects: it has a visual, a father, a bone, a link table and a modifier,
// so replacing it reaches the most object parts. Its father is the first object, which the object
// list names ahead of it.
GaoDesc Second()
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000 | 0x400000 | 0x2000 | 0x40 | 0x40000 | 0x200000;
    d.matrix = Translation(1, 2, 3);
    d.visual.indices = {1, 2};
    d.visual.resourceKey = 0x05000001;
    d.visual.elementSetSizes = {1};
    d.fatherKey = kFirst;
    d.bones = {Translation(0, 0, 1)};
    d.extended.linkTableKey = kLinks;
    d.extended.modifiers = {{16, 0, 0, TypedBlock(InertBlock{0x101}, WriteInertBlock), {}}};
    return d;
}

// The world block, its object key list and its two objects in one form.
WrittenItem ItemOf(std::uint32_t key, Form form)
{
    if (key == kWorld)
    {
        WowDesc world;
        world.objectListKey = kObjectList;
        world.objectNetworkKey = kNetworks;
        return WriteWow(world, form);
    }
    if (key == kObjectList)
    {
        return WriteKeyList({kFirst, kSecond}, form);
    }
    if (key == kSecond)
    {
        return WriteGao(Second(), form);
    }
    // Any key not handled above gets this plain object; the callers here pass only kFirst that
    // way.
    GaoDesc first;
    first.identity = 0x1000;
    return WriteGao(first, form);
}

// The small world with the input in place of the replaced item (both forms).
WorldArchive Scenario(std::uint32_t replaced, const std::vector<std::uint8_t>& input)
{
    WorldArchive archive;
    for (std::uint32_t key : {kWorld, kObjectList, kFirst, kSecond})
    {
        const WrittenItem direct = ItemOf(key, Form::Direct);
        if (key == replaced)
        {
            // The input is not parsed here, so the item keeps the key list of the well-formed one
            // it replaces, whatever keys its bytes hold. Both forms get the same bytes.
            const WrittenItem bytes{input, {}, direct.keys};
            archive.Add(key, bytes, bytes);
            continue;
        }
        archive.Add(key, direct, ItemOf(key, Form::Streamed));
    }
    // These items are never replaced. They complete the references made by the world block and the
    // second object: networks to pair, and link table to pair and first object.
    archive.Add(kNetworks, WriteKeyList({kPair}, Form::Direct), WriteKeyList({kPair}, Form::Streamed));
    archive.Add(kPair, WritePair(kSecond, 0));
    archive.Add(kLinks, WriteLinkTable({{kPair, {{1, kFirst, 0, 0}}}}));
    archive.AddWorldBin(kWorld);
    return archive;
}
} // namespace

void FUZZ_WorldStart()
{
    // Allows speed mode again at each call: a test sharing the process may have put the flag back, and the
    // streamed inputs would then be read in the direct form and refused.
    FUZZ_StartLoader();
    // A function-local static is initialised once per process, so the table and the modifier types
    // are set up on the first call only.
    static const bool started = []
    {
        WOR_InitVisitedTable();
        MDF_RegisterModifierTypes();
        return true;
    }();
    (void)started;
}

bool FUZZ_OpenArchive(const std::vector<std::uint8_t>& bytes, const char* prefix)
{
    const std::string path = FUZZ_WriteScratchArchive(prefix, bytes.data(), bytes.size());
    try
    {
        // The archive can be refused by a false result or by a cvn::Exception, and both reach the
        // caller as false. Other exception types pass through.
        return BIG_Open(path.c_str());
    }
    catch (const cvn::Exception&)
    {
        return false;
    }
}

void* FUZZ_Request(std::uint32_t key, LOA_LoaderCallback callback, bool speed)
{
    if (speed)
    {
        LOA_BeginSpeedMode(key);
    }
    // The loader is given the address of this local, so the request has to be resolved before the
    // function returns. It stays null if nothing is loaded.
    void* loaded = nullptr;
    LOA_AddLoadRequest(key, &loaded, callback, LOA_kReportMissingKey);
    LOA_Resolve();
    // Runs in direct mode as well, where no speed pass was begun.
    LOA_EndSpeedMode();
    return loaded;
}

FUZZ_Outcome FUZZ_World(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_WorldStart();
    const std::uint8_t selector = data[0];
    const std::vector<std::uint8_t> input(data + 1, data + size);
    // Two bits give four values for three items, so 3 wraps round to the world block: selector 7
    // replaces it in speed mode, and selector 6 replaces the second object.
    const std::vector<std::uint8_t> bytes = LayOutBig(Scenario(kReplaced[(selector & 3) % 3], input).Build()).bytes;
    if (!FUZZ_OpenArchive(bytes, "tvm-world-fuzz-"))
    {
        return FUZZ_Outcome::Refused;
    }
    const bool speed = selector & 4;
    if (speed)
    {
        // The pass is opened on the world's own key, the root of the bin, and covers the whole
        // load.
        LOA_BeginSpeedMode(kWorld);
    }
    WOR_World* world = WOR_LoadWorld(nullptr, kWorld, 1);
    LOA_EndSpeedMode();
    if (world)
    {
        WOR_PrepareAfterLoad(world);
        WOR_ResolveAfterLoad(world);
        WOR_World_Destroy(world);
    }
    BIG_Close();
    LOA_ResetMaps();
    return world ? FUZZ_Outcome::Ran : FUZZ_Outcome::Refused;
}

std::vector<FUZZ_Seed> FUZZ_WorldSeeds()
{
    static const char* const kNames[3] = {"world block", "object list", "object"};
    std::vector<FUZZ_Seed> seeds;
    for (std::uint8_t which = 0; which < 3; ++which)
    {
        for (const Form form : {Form::Direct, Form::Streamed})
        {
            // The index has the same order as kReplaced, so the name, the bytes and the selector
            // agree: the streamed object gets 2 | 4 = 6.
            const std::uint8_t selector = which | (form == Form::Streamed ? 4 : 0);
            seeds.push_back({std::string(kNames[which]) + (form == Form::Streamed ? " streamed" : " direct"),
                             FUZZ_SeedBytes(selector, ItemOf(kReplaced[which], form).bytes), FUZZ_Outcome::Ran});
        }
    }
    // Selector 0 sends these bytes back in as the world block in direct mode, the form they were
    // cut from.
    std::vector<std::uint8_t> cut = ItemOf(kWorld, Form::Direct).bytes;
    cut.resize(cut.size() / 2);
    seeds.push_back({"world block cut short", FUZZ_SeedBytes(0, cut), FUZZ_Outcome::Refused});
    return seeds;
}
