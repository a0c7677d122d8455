/*
 * Builds one synthetic video in memory and writes the same bytes under six names, replacing files
 * that exist and throwing std::runtime_error at the first one that fails.
 */
#include "tools/video/demovideos.h"

#include <fstream>
#include <stdexcept>

#include "tools/video/videowriter.h"

namespace videow
{
void WriteDemoVideos(const std::filesystem::path& folder)
{
    SyntheticOptions options;
    options.width = 320;
    options.height = 240;
    options.frames = 50;
    options.tracks = 1;
    const std::vector<std::uint8_t> bytes = Write(Synthetic(options));
    for (const char* name :
         {"LoadIn0.bik", "LoadLop0.bik", "LoadOut0.bik", "CINE/CINE0004.bik", "CREDITS.BIK", "LOGOCRED.BIK"})
    {
        const std::filesystem::path path = folder / "Video" / name;
        // Needed for each path, since one name adds a subfolder of its own; folders that already
        // exist are no error.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
}
} // namespace videow
