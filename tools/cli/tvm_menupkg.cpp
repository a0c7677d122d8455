// tvm-menupkg: writes a menu layout document (a "ZKM" package) from a text description.
#include "tools/archive/filebytes.h"
#include "tools/menu/menuwriter.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: tvm-menupkg DESCRIPTION OUTPUT.ZKM\n", stderr);
        return 2;
    }
    try
    {
        const std::vector<uint8_t> bytes = tvm_tools::LoadFile(argv[1]);
        // The view borrows from bytes, which therefore has to outlive this call. The whole
        // document is built in memory before anything is saved, so an exception while reading or
        // converting the description leaves an existing output file as it was.
        const std::string document =
            tvm_tools::WriteMenuDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        tvm_tools::SaveFile(argv[2], std::vector<uint8_t>(document.begin(), document.end()));
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tvm-menupkg: %s: %s\n", argv[1], e.what());
        return 1;
    }
}
