/*
 * Reads and writes whole files, reporting failure by exception, and wraps a tool's run function so
 * that such an exception becomes a message and an exit status.
 */
#include "tools/archive/filebytes.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tvm_tools
{

std::vector<uint8_t> LoadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        throw std::runtime_error("cannot open " + path.string());
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
    {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

void SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test after it also catches a write that fails
    // only then, as on a full disk.
    out.close();
    if (!out)
    {
        throw std::runtime_error("cannot write " + path.string());
    }
}

int RunDescriptionTool(const char* program, const char* usage, int argc, char** argv, DescriptionRun run)
{
    // The count includes the program name, so 4 means three arguments; the outputs passed to run
    // start at the third.
    if (argc < 4)
    {
        std::fputs(usage, stderr);
        return 2;
    }
    try
    {
        return run(argv[1], argv[2], argv + 3, argc - 3);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s: %s\n", program, argv[2], e.what());
        return 1;
    }
}

} // namespace tvm_tools
