/*
 * Cuts the input into six files, stores them in an engine archive under fixed keys and has the
 * engine load the instance among them. The lowest bit of the first byte picks the storage and with
 * it the loading path: direct items, or the instance's bin read in speed mode. The functions are
 * loaded and linked but not run. The AI globals are set up once and stay for the life of the
 * process, so each run clears the rest itself: dynamic functions, archive and maps.
 */
#include "fuzz/targets/ai_model_target.h"

#include "Extern/Base/common/src/base/exception.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/airegistry.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "fuzz/loader/scratch.h"
#include "fuzz/targets/big_archive_target.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/lebytes.h"

namespace
{
using namespace tvm_tools;

// The files get these keys whatever the input says, so a model file reaches its parts only by
// naming the same keys, as the seeds do.
constexpr std::uint32_t kInstance = 0x7C000001;
constexpr std::uint32_t kModel = 0x7C000002;
constexpr std::uint32_t kVariables = 0x7C000003;
constexpr std::uint32_t kFirst = 0x7C000004;
constexpr std::uint32_t kSecond = 0x7C000005;
constexpr std::uint32_t kTable = 0x7C000006;
constexpr int kFiles = 6;

void StartAi()
{
    static const bool started = []
    {
        FUZZ_StartLoader();
        AI_InitGlobals();
        return true;
    }();
    (void)started;
}

// The framed files: a layout byte, then per file a length word and its bytes (cut to what remains).
std::vector<std::vector<std::uint8_t>> Unframe(const std::uint8_t* data, std::size_t size)
{
    // The result has six files for any input, so the caller indexes it unchecked. Take 10 bytes
    // with a first length of 100: the length word ends at offset 5, the length is cut to 10 - 5 =
    // 5, and the five files after it are empty.
    std::vector<std::vector<std::uint8_t>> files;
    std::size_t at = 1;
    for (int i = 0; i < kFiles; ++i)
    {
        std::uint32_t n = 0;
        if (at + 4 <= size)
        {
            // Little-endian. The top byte is made unsigned before its shift, since 0x80 shifted by
            // 24 does not fit an int.
            n = static_cast<std::uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                           static_cast<std::uint32_t>(data[at + 3]) << 24);
            at += 4;
        }
        n = static_cast<std::uint32_t>(std::min<std::size_t>(n, size - std::min(at, size)));
        files.emplace_back(data + at, data + at + n);
        at += n;
    }
    return files;
}

bool Exercise(const AiFileSet& set, bool streamed)
{
    BigArchive archive;
    if (streamed)
    {
        PlaceAiFilesInBin(archive, set);
    }
    else
    {
        PlaceAiFilesAsItems(archive, set);
    }
    const std::vector<std::uint8_t> bytes = LayOutBig(archive).bytes;
    try
    {
        // The archive can be refused by a false result or by an exception; both count as not
        // loaded.
        if (!BIG_Open(FUZZ_WriteScratchArchive("tvm-fuzz-", bytes.data(), bytes.size()).c_str()))
        {
            return false;
        }
    }
    catch (const cvn::Exception&)
    {
        return false;
    }
    // The streamed files lie in the bin of the instance's key, so speed mode on that key must span
    // the whole load.
    if (streamed)
    {
        LOA_BeginSpeedMode(kInstance);
    }
    AI_Instance* instance = AI_LoadInstanceByKey(kInstance);
    if (streamed)
    {
        LOA_EndSpeedMode();
    }
    const bool loaded = instance != nullptr;
    if (instance)
    {
        AI_ResetInstance(instance, true);
        AI_Model* model = instance->model;
        AI_FreeInstance(instance);
        // Without scripts the model outlives its instance.
        if (model && model->refCount == 1)
        {
            AI_FreeModel(model);
        }
    }
    // Done whether or not the instance loaded, so that dynamic functions left by a failed load do
    // not meet the next input.
    AI_FixDynFunctions();
    AI_FreeDynFunctions();
    BIG_Close();
    LOA_ResetMaps();
    return loaded;
}

// The inverse of Unframe: the files must come in the order of its indices, from the instance file
// to the translation table.
std::vector<std::uint8_t> Frame(bool streamed, const std::vector<std::vector<std::uint8_t>>& files)
{
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(streamed ? 1 : 0)};
    for (const auto& f : files)
    {
        PutU32(out, static_cast<std::uint32_t>(f.size()));
        PutBytes(out, f);
    }
    return out;
}
} // namespace

int FUZZ_AiModel(const std::uint8_t* data, std::size_t size)
{
    FUZZ_AiModelLoads(data, size);
    return 0;
}

bool FUZZ_AiModelLoads(const std::uint8_t* data, std::size_t size)
{
    StartAi();
    if (size == 0)
    {
        return false;
    }
    const auto files = Unframe(data, size);
    AiFileSet set;
    set.instanceKey = kInstance;
    set.instance = files[0];
    set.modelKey = kModel;
    set.model = files[1];
    set.parts = {{kVariables, files[2]}, {kFirst, files[3]}, {kSecond, files[4]}, {kTable, files[5]}};
    return Exercise(set, data[0] & 1);
}

std::vector<std::vector<std::uint8_t>> FUZZ_AiModelSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    for (AiLayout layout : {AiLayout::Full, AiLayout::Streamed})
    {
        AiVariablesFile vars;
        vars.variables = {AiScalar("count", 33, {1}, 0x10), AiArray("grid", 34, {2, 2}),
                          AiScalar("who", 40, {kInstance}), AiScalar("where", 37)};
        vars.tracks = {kFirst, kSecond, 0, 0, 0};
        vars.events = std::vector<std::uint32_t>{kSecond};
        vars.debug = {{std::string("note"), std::nullopt}};
        AiAssembler a(AiVariableMap(vars));
        // The call to dynamic function 9 crosses files: its body is in the second function, and
        // the table entry below ties 9 to that function's key. The closing jump goes backwards,
        // which is no matter here because nothing runs the nodes.
        a.Var("count").Op("++").Label("l").String("text").Op(2102).Call(9).Int(1).Op(2102).ArgsEnd().Jump(2053, "l");
        AiAssembler b;
        b.Body(9).Ref(39, kFirst).Op(2102).Op(2100).BodyEnd().Int(2).Float(1.5f).Op("+");
        AiFunctionFile first;
        first.nodes = a.Finish();
        AiFunctionFile second;
        second.nodes = b.Finish();
        const bool streamed = layout == AiLayout::Streamed;
        const std::vector<AiDynEntry> table{{9, kModel, kSecond, 0, {33}, {}}};
        seeds.push_back(Frame(
            streamed, {WriteAiInstanceFile(kModel, 0),
                       WriteAiModelFile({{kVariables, ".ova"}, {kFirst, ".ofc"}, {kSecond, ".ofc"}, {kTable, ".ttt"}}),
                       LayOutAiVariables(vars, layout).bytes, LayOutAiFunction(first, layout).bytes,
                       LayOutAiFunction(second, layout).bytes,
                       streamed ? WriteAiTranslationBinary(table) : WriteAiTranslationText(table)}));
    }
    return seeds;
}
