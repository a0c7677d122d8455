#include "tests/engine/world/demo_data_copy.h"

#include "tests/support/file_bytes.h"
#include "tools/demo/demodata.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

// The folder of the program's written set of the kind, written by the first test that asks for it. Test processes
// that run at the same time each write their own and rename it into place: the first rename wins, the
// others' folders are removed.
fs::path WriteSet(const std::string& kind, const std::vector<std::uint32_t>& startWorlds)
{
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const std::string stamp =
        std::to_string(std::chrono::file_clock::to_sys(fs::last_write_time(program)).time_since_epoch().count());
    const fs::path sets = program.parent_path() / (program.filename().string() + "." + kind);
    const fs::path written = sets / stamp;
    if (fs::exists(written))
    {
        return written;
    }
    fs::create_directories(sets);
    for (const fs::directory_entry& entry : fs::directory_iterator(sets))
    {
        // Sets of earlier builds of the program; the sets being written, and this build's set that another
        // process may have put in place meanwhile, are kept.
        const std::string name = entry.path().filename().string();
        if (name != stamp && name.find('.') == std::string::npos)
        {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
    const fs::path building = sets / (stamp + "." + std::to_string(getpid()));
    fs::remove_all(building);
    tvm_tools::WriteDemoDataSet(building, startWorlds);
    std::error_code taken;
    fs::rename(building, written, taken);
    if (taken)
    {
        fs::remove_all(building);
    }
    return written;
}

const fs::path& RoomSet()
{
    static const fs::path set = WriteSet("demo-data", tvm_tools::DemoRoomWorlds());
    return set;
}

const fs::path& GameSet()
{
    static const fs::path set = WriteSet("game-data", tvm_tools::DemoMenuStart());
    return set;
}

void CopySet(const fs::path& set, const fs::path& folder)
{
    fs::create_directories(folder);
    fs::copy(set, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
} // namespace

void TEST_CopyDemoDataSet(const fs::path& folder)
{
    CopySet(RoomSet(), folder);
}

void TEST_CopyGameDataSet(const fs::path& folder)
{
    CopySet(GameSet(), folder);
}

std::vector<std::uint8_t> TEST_DemoEngineArchive()
{
    const std::string bytes = TEST_ReadFile(RoomSet() / "Talvan.bf");
    return {bytes.begin(), bytes.end()};
}
