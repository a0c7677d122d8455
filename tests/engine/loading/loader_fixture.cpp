/*
 * Sets up the loader for each test and builds the bytes the tests feed it. SetUp clears the hook
 * record, installs hooks that write to it and resets the loader's global state; TearDown closes
 * the archive and frees the maps. Hooks() is the one record shared by the hooks and the tests.
 */
#include "tests/engine/loading/loader_fixture.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "tests/support/big_archive_file.h"

HookRecord& Hooks()
{
    static HookRecord record;
    return record;
}

void InstallRecordingHooks()
{
    // Value-initialised, so a hook that is not set below is null.
    LOA_EngineHooks hooks{};
    hooks.yieldPoint = [](const char* name, std::uint32_t number, std::uint32_t zero) {
        Hooks().yields.push_back({name, number, zero});
    };
    hooks.loadWorldTable = [] { ++Hooks().worldTables; };
    hooks.loadListKeyTable = [] { ++Hooks().listKeyTables; };
    hooks.enterEditorIdMode = [] { ++Hooks().editorIdMode; };
    hooks.quitRequested = [] { return Hooks().quitting ? 1 : 0; };
    hooks.diagnostic = [](const char* text) { Hooks().diagnostics.push_back(text); };
    hooks.logLine = [](const char* text) { Hooks().logLines.push_back(text); };
    LOA_SetEngineHooks(hooks);
}

void LoaderTest::SetUp()
{
    LOA_SpeedModeEnabled = 1;
    // Cleared before the loader is touched, so each test counts from zero.
    Hooks() = HookRecord{};
    InstallRecordingHooks();
    LOA_SetFetchKey(LOA_kNone);
    LOA_SetAnyKeyFetch(0);
    LOA_ResetMaps();
    LOA_InitAsyncReader();
    BIG_InitBinSizes(0);
}

void LoaderTest::TearDown()
{
    LOA_EndSpeedMode();
    BIG_Close();
    LOA_FreeMaps();
}

bool LoaderTest::Open(const tvm_tools::BigArchive& archive)
{
    m_layout = tvm_tools::LayOutBig(archive);
    return OpenBytes(m_layout.bytes);
}

bool LoaderTest::OpenBytes(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    m_path = WriteArchiveFile(m_dir, bytes, name);
    return BIG_Open(m_path.c_str());
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Compressible(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < size)
    {
        const std::string phrase = "record " + std::to_string(seed++ % 89) + " of a streamed world; ";
        bytes.insert(bytes.end(), phrase.begin(), phrase.end());
    }
    // The last phrase may run past the size and is cut here. The phrases repeat after 89 numbers.
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes)
    {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on each run. The
        // top byte is taken because the low bits of such a generator repeat quickly.
        seed = seed * 1664525 + 1013904223;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}
