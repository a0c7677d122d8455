#include "fuzz/scripts/scriptworld_target.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworldlist.h"
#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "fuzz/world/world_target.h"
#include "platform/crtrand.h"
#include "scripts/all/models.h"
#include "scripts/all/tables.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/worldwriter.h"
#include "tools/demo/democube.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demolevel.h"
#include "tools/demo/demomanagers.h"

#include <cstdio>
#include <cstring>
#include <iterator>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kWorld = 0x5C00F800;
constexpr std::uint32_t kObjectList = 0x5C00F801;
constexpr std::uint32_t kSecondWorld = 0x5C00F810;
constexpr std::uint32_t kSecondObjectList = 0x5C00F811;
// Both worlds, the main one last; the main world alone; the main world alone again, which a second change
// asks for to drop what the first kept.
constexpr std::uint32_t kBothList = 0x5C00F820;
constexpr std::uint32_t kMainList = 0x5C00F821;
constexpr std::uint32_t kMainAgainList = 0x5C00F822;

// The header: the selector, the list change, three bytes of the second world's objects (bit i: object i),
// the word's kind and variable, and the word itself; the replacing bytes follow.
constexpr std::size_t kChangeByte = 1;
constexpr std::size_t kSplitBytes = 2;
constexpr std::size_t kWordByte = 5;
constexpr std::size_t kWordValue = 6;
constexpr std::size_t kHeader = 10;
// The selector's bit 7 asks for speed mode; the others choose the replaced item.
constexpr std::uint8_t kSpeed = 0x80;

// The change byte: its kind (bits 0-1), the frame it starts at (bits 2-5) and, with bit 6, a loader that
// gives the frame back at every yield point (else only where it waits or hands over on purpose).
enum class Change : std::uint8_t
{
    None,
    AtTheSwitch, // streamed in the background, the dropped world freed at the switch
    Streamed,    // streamed in the background and kept at the switch, then dropped by the next change
    ScriptLoad,  // a script's list load: the dropped world is held until the frame's scripts have run
};
constexpr std::uint8_t kEveryYieldPoint = 0x40;
constexpr std::int64_t kWholeSlice = std::int64_t{1} << 50;

// The word byte: its kind (bits 0-2) and the function variable it goes to (bits 3-7, among every model's).
enum class Word : std::uint8_t
{
    None,
    Int,      // the variable written as an int, as a damaged file gives it
    Float,    // likewise a float
    Object,   // the key of an object of the worlds, which the loader's link turns into its address
    Function, // the key of a function of any model
    Model,
    Variables,
    AnyKey, // the word itself as a key
};

// A few frames: the managers' and the level's start-up, their first messages and the objects' first steps.
// A list change under way gets the frames the loader needs to finish it.
constexpr int kFrames = 12;
constexpr int kMostChangeFrames = 400;
constexpr float kFrameSeconds = 1.0f / 60.0f;

struct FunctionRow
{
    const scripts::ModelDescription* model;
    std::size_t row;
};

struct Scene
{
    WorldArchive archive;
    std::vector<std::uint32_t> objects;
    std::vector<std::uint32_t> replaceable; // the objects' blocks, then the models' variables files
    std::vector<const scripts::ModelDescription*> models;
    std::vector<FunctionRow> functionRows;
    std::vector<std::uint32_t> functions;
};

void AddList(WorldArchive& archive, std::uint32_t key, const std::vector<WorldListEntry>& entries)
{
    archive.Add(key, WriteWorldList(entries));
    archive.AddWorldBin(key);
}

void AddWorld(WorldArchive& archive, std::uint32_t key, std::uint32_t listKey, const char* name, std::size_t objects)
{
    WowDesc world;
    world.name = name;
    world.capacity = static_cast<std::uint32_t>(objects) + 8;
    world.objectListKey = listKey;
    archive.Add(key, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    archive.AddWorldBin(key);
}

Scene Write()
{
    Scene scene;
    WorldArchive& archive = scene.archive;
    archive.Add(kDemoCubeGraphic, WriteDemoCubeGeometry(Form::Direct), WriteDemoCubeGeometry(Form::Streamed));
    archive.Add(kDemoCubeMaterial, WriteDemoCubeMaterial(Form::Direct), WriteDemoCubeMaterial(Form::Streamed));
    std::vector<std::uint32_t> objects = AddDemoManagers(archive);
    const std::vector<std::uint32_t> level = AddDemoLevel(archive, kDemoCubeGraphic, kDemoCubeMaterial);
    objects.insert(objects.end(), level.begin(), level.end());
    const std::vector<std::uint32_t> horde = AddDemoHorde(archive, kWorld);
    objects.insert(objects.end(), horde.begin(), horde.end());
    AddWorld(archive, kWorld, kObjectList, "script fuzz world", objects.size());
    AddWorld(archive, kSecondWorld, kSecondObjectList, "script fuzz second world", objects.size());
    // Each input splits the objects between the two lists.
    archive.Add(kObjectList, WriteKeyList(objects, Form::Direct), WriteKeyList(objects, Form::Streamed));
    archive.Add(kSecondObjectList, WriteKeyList({}, Form::Direct), WriteKeyList({}, Form::Streamed));
    // What the Horde's set-up reads after the load, for either world that holds it.
    archive.ShareWorldTail(kWorld, kSecondWorld);
    AddList(archive, kBothList, {{kSecondWorld}, {kWorld}});
    AddList(archive, kMainList, {{kWorld}});
    AddList(archive, kMainAgainList, {{kWorld}});
    scene.objects = objects;
    scene.replaceable = objects;
    for (const scripts::ModelDescription* model : scripts::kAllModels)
    {
        if (!archive.Has(model->variablesKey))
        {
            continue;
        }
        scene.replaceable.push_back(model->variablesKey);
        scene.models.push_back(model);
        for (std::size_t i = 0; i < model->vars.size(); ++i)
        {
            if (model->vars[i].type == scripts::type::Function && !model->vars[i].alias)
            {
                scene.functionRows.push_back({model, i});
            }
        }
        for (const scripts::KeyRow& row : model->keys)
        {
            scene.functions.push_back(row.key);
        }
    }
    return scene;
}

const Scene& Written()
{
    static const Scene scene = Write();
    return scene;
}

std::uint32_t ValueAt(const std::uint8_t* data)
{
    std::uint32_t value;
    std::memcpy(&value, data, 4);
    return value;
}

// The objects the split bits give the second world go to its list, the others to the main world's.
void Split(WorldArchive& archive, const Scene& scene, const std::uint8_t* bits, Form form)
{
    std::vector<std::uint32_t> main;
    std::vector<std::uint32_t> second;
    for (std::size_t i = 0; i < scene.objects.size(); ++i)
    {
        const bool moved = i < 24 && (bits[i / 8] >> (i % 8) & 1);
        (moved ? second : main).push_back(scene.objects[i]);
    }
    archive.Replace(kObjectList, WriteKeyList(main, form).bytes);
    archive.Replace(kSecondObjectList, WriteKeyList(second, form).bytes);
}

template <class Keys> std::uint32_t Pick(const Keys& keys, std::uint32_t value)
{
    return std::size(keys) ? keys[value % std::size(keys)] : value;
}

// The model's variables file with the word in the chosen function variable.
void PlaceWord(WorldArchive& archive, const Scene& scene, std::uint8_t plan, std::uint32_t value, Form form)
{
    const auto kind = static_cast<Word>(plan & 7);
    if (kind == Word::None || scene.functionRows.empty())
    {
        return;
    }
    const FunctionRow& at = scene.functionRows[(plan >> 3) % scene.functionRows.size()];
    std::vector<scripts::VarRow> rows(at.model->vars.begin(), at.model->vars.end());
    scripts::VarRow& row = rows[at.row];
    row.words = {};
    switch (kind)
    {
    case Word::Int:
        row.type = scripts::type::Int;
        row.init = value;
        break;
    case Word::Float:
        row.type = scripts::type::Float;
        row.init = value;
        break;
    case Word::Object:
        row.init = Pick(scene.objects, value);
        break;
    case Word::Function:
        row.init = Pick(scene.functions, value);
        break;
    case Word::Model:
        row.init = scene.models[value % scene.models.size()]->key;
        break;
    case Word::Variables:
        row.init = scene.models[value % scene.models.size()]->variablesKey;
        break;
    default:
        row.init = value;
        break;
    }
    scripts::ModelDescription model = *at.model;
    model.vars = rows;
    const AiLayout layout = form == Form::Streamed ? AiLayout::Streamed : AiLayout::Full;
    archive.Replace(model.variablesKey, LayOutAiVariables(AiVariablesFromDescription(model), layout).bytes);
}

// The game's frame as far as these objects need it: the clock, the start events a switch asks for, the AI,
// and the worlds a script's list load held freed once no script runs.
void RunFrame()
{
    TIM_Clock.frameTime = kFrameSeconds;
    TIM_Clock.gameTimeSeconds += kFrameSeconds;
    TIM_Clock.gameTime += 16667;
    if (ENG_InitEventsPending)
    {
        ENG_RunInitEvents();
        ENG_InitEventsPending = 0;
    }
    AI_RunWorldAI(g_SuperWorld);
    WOR_FreeDroppedWorlds();
}

// A list change asked for in the background, as a transition zone the actor is near asks for it: the
// loader gets its turn after each frame, and the switch completes once the list is loaded.
class BackgroundChange
{
public:
    explicit BackgroundChange(Change change) : m_change(change) {}
    void Start() { Request(kMainList); }
    bool Pending() const { return m_list != 0; }
    // The loader's turn after a frame; the switch once it has the list.
    void Step()
    {
        if (!Pending())
        {
            return;
        }
        g_DynamicLoading->Resume();
        if (!g_DynamicLoading->IsIdle() || g_DynamicLoading->CurrentListKey() != g_DynamicLoading->RequestedListKey())
        {
            return;
        }
        const std::uint32_t list = m_list;
        m_list = 0;
        const bool keep = m_change == Change::Streamed && list == kMainList;
        g_DynamicLoading->FinishSwitch(list, m_change == Change::Streamed);
        if (keep)
        {
            Request(kMainAgainList);
        }
    }

private:
    void Request(std::uint32_t list)
    {
        m_list = list;
        g_DynamicLoading->RequestInBackground(list, 1);
    }

    Change m_change;
    std::uint32_t m_list = 0;
};

// The list loaded as the game's first load does, its objects' start events raised, the frames run with the
// change the plan asks for, and everything released. Ran when the main world's AI objects ran, Read when it
// loaded without any.
FUZZ_Outcome LoadAndRun(bool speed, std::uint8_t plan)
{
    FUZZ_Outcome outcome = FUZZ_Outcome::Refused;
    // A test sharing the process may have freed it.
    WOR_InitVisitedTable();
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    g_SuperWorld = WOR_CreateSuperWorld();
    WOR_LoaderTarget = g_SuperWorld;
    if (g_DynamicLoading)
    {
        g_DynamicLoading->SetLoadAllowed(true);
    }
    WOR_LoadWorldList(nullptr, kBothList, speed ? 0 : 1);
    if (WOR_FindLoadedWorld(kWorld))
    {
        const auto change = static_cast<Change>(plan & 3);
        const int at = ((plan >> 2) & 15) % kFrames;
        DynamicLoading::SetTimeSlice(plan & kEveryYieldPoint ? 0 : kWholeSlice);
        ENG_RunInitEvents();
        ENG_InitEventsPending = 0;
        BackgroundChange background(g_DynamicLoading ? change : Change::None);
        for (int frame = 0; frame < kFrames || (background.Pending() && frame < kFrames + kMostChangeFrames); ++frame)
        {
            if (frame == at && change == Change::ScriptLoad)
            {
                AI_Wor_LoadWorldList(kMainList);
            }
            else if (frame == at && (change == Change::AtTheSwitch || change == Change::Streamed) && g_DynamicLoading)
            {
                background.Start();
            }
            RunFrame();
            background.Step();
        }
        outcome = g_SuperWorld->ai.usedCount > 0 ? FUZZ_Outcome::Ran : FUZZ_Outcome::Read;
    }
    WOR_CurrentWorld = nullptr;
    ENG_ResetWorlds();
    DynamicLoading::SetTimeSlice(-1);
    return outcome;
}

// The streaming loader's yield points, as the engine's start installs them, for one run.
class LoaderHooksScope
{
public:
    LoaderHooksScope() : m_saved(LOA_GetEngineHooks())
    {
        LOA_EngineHooks hooks = m_saved;
        hooks.yieldPoint = DYN_YieldPoint;
        hooks.runLoaderToIdle = DYN_RunLoaderToIdle;
        LOA_SetEngineHooks(hooks);
    }
    ~LoaderHooksScope() { LOA_SetEngineHooks(m_saved); }
    LoaderHooksScope(const LoaderHooksScope&) = delete;
    LoaderHooksScope& operator=(const LoaderHooksScope&) = delete;

private:
    LOA_EngineHooks m_saved;
};

std::vector<std::uint8_t> Header(std::uint8_t selector, std::uint8_t change, std::uint32_t split, std::uint8_t word,
                                 std::uint32_t value)
{
    std::vector<std::uint8_t> header(kHeader);
    header[0] = selector;
    header[kChangeByte] = change;
    for (std::size_t i = 0; i < 3; ++i)
    {
        header[kSplitBytes + i] = static_cast<std::uint8_t>(split >> (8 * i));
    }
    header[kWordByte] = word;
    std::memcpy(header.data() + kWordValue, &value, 4);
    return header;
}
} // namespace

void FUZZ_ScriptWorldStart()
{
    FUZZ_WorldStart();
    static const bool started = []
    {
        AI_CompiledMode = 1;
        AI_InitGlobals();
        scripts::InstallAllTables();
        return true;
    }();
    (void)started;
}

FUZZ_Outcome FUZZ_ScriptWorld(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeader)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_WorldStart();
    const Scene& written = Written();
    const std::uint8_t selector = data[0];
    const Form form = selector & kSpeed ? Form::Streamed : Form::Direct;
    WorldArchive archive = written.archive;
    Split(archive, written, data + kSplitBytes, form);
    PlaceWord(archive, written, data[kWordByte], ValueAt(data + kWordValue), form);
    archive.Replace(written.replaceable[(selector & ~kSpeed) % written.replaceable.size()],
                    std::vector<std::uint8_t>(data + kHeader, data + size));
    const std::vector<std::uint8_t> bytes = LayOutBig(archive.Build()).bytes;
    if (!FUZZ_OpenArchive(bytes, "tvm-script-fuzz-"))
    {
        return FUZZ_Outcome::Refused;
    }
    // Every input starts from the same clock, random numbers and key caches, whatever ran before.
    TIM_Clock = {};
    AI_Time_Reset();
    crt_srand(1);
    ++ENG_WorldGeneration;
    const LoaderHooksScope hooks;
    const FUZZ_Outcome outcome = LoadAndRun(form == Form::Streamed, data[kChangeByte]);
    BIG_Close();
    LOA_ResetMaps();
    return outcome;
}

std::vector<FUZZ_Seed> FUZZ_ScriptWorldSeeds()
{
    const Scene& written = Written();
    std::vector<FUZZ_Seed> seeds;
    const auto add = [&](const std::string& name, std::size_t item, Form form, std::vector<std::uint8_t> header)
    {
        const std::uint32_t key = written.replaceable[item];
        header[0] = static_cast<std::uint8_t>(item | (form == Form::Streamed ? kSpeed : 0));
        const std::vector<std::uint8_t>& bytes = written.archive.BytesOf(key, form);
        header.insert(header.end(), bytes.begin(), bytes.end());
        seeds.push_back({name, std::move(header), FUZZ_Outcome::Ran});
    };
    for (std::size_t i = 0; i < written.replaceable.size(); ++i)
    {
        for (const Form form : {Form::Direct, Form::Streamed})
        {
            char name[48];
            std::snprintf(name, sizeof name, "item %08x %s", written.replaceable[i],
                          form == Form::Streamed ? "streamed" : "direct");
            add(name, i, form, Header(0, 0, 0, 0, 0));
        }
    }
    // The fight managers (objects 0 to 4) in the second world, or the falling box, the pickup and the level
    // driver (objects 16 to 18).
    constexpr std::uint32_t kManagers = 0x1F;
    constexpr std::uint32_t kLevelEnd = 0x7u << 16;
    struct Plan
    {
        const char* name;
        std::uint8_t change;
        std::uint32_t split;
        std::uint8_t word;
        std::uint32_t value;
    };
    const Plan plans[] = {
        {"the managers' world dropped at the switch", 1 | 2 << 2, kManagers, 0, 0},
        {"the managers' world streamed out", 2 | 1 << 2 | kEveryYieldPoint, kManagers, 0, 0},
        {"the level's end dropped by a script's load", 3 | 4 << 2, kLevelEnd, 0, 0},
        {"an int in a function variable", 0, 0, static_cast<std::uint8_t>(Word::Int), 0x41414140},
        {"an object's key in a function variable", 0, 0, static_cast<std::uint8_t>(Word::Object) | 1 << 3, 3},
        {"a model's key in a function variable", 0, 0, static_cast<std::uint8_t>(Word::Model) | 2 << 3, 1},
        {"another model's function in a function variable", 0, 0, static_cast<std::uint8_t>(Word::Function) | 2 << 3,
         0},
    };
    for (const Plan& plan : plans)
    {
        add(plan.name, 0, Form::Direct, Header(0, plan.change, plan.split, plan.word, plan.value));
    }
    return seeds;
}
