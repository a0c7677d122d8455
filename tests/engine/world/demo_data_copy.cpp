#include "tests/engine/world/demo_data_copy.h"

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

// The folder of the program's written set, written by the first test that asks for it. Test processes
// that run at the same time each write their own and rename it into place: the first rename wins, the
// others' folders are removed.
const fs::path& WrittenSet()
{
    static const fs::path set = []
    {
        const fs::path program = fs::read_symlink("/proc/self/exe");
        const std::string stamp = std::to_string(
            std::chrono::file_clock::to_sys(fs::last_write_time(program)).time_since_epoch().count());
        const fs::path sets = program.parent_path() / (program.filename().string() + ".demo-data");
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
        tvm_tools::WriteDemoDataSet(building);
        std::error_code taken;
        fs::rename(building, written, taken);
        if (taken)
        {
            fs::remove_all(building);
        }
        return written;
    }();
    return set;
}
} // namespace

void TEST_CopyDemoDataSet(const fs::path& folder)
{
    fs::create_directories(folder);
    fs::copy(WrittenSet(), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::vector<std::uint8_t> TEST_DemoEngineArchive()
{
    std::ifstream file(WrittenSet() / "Talvan.bf", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}
