// tvm-demo-data: writes the demo data set into a folder, with its videos.
#include "tools/demo/demodata.h"
#include "tools/demo/demotextures.h"
#include "tools/video/demovideos.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv)
{
    // An option is not a folder: "--help" would otherwise become one with a data set in it.
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fputs("usage: tvm-demo-data FOLDER\n", stderr);
        return 2;
    }
    if (!std::ifstream(tvm_tools::kDemoFontFile))
    {
        std::fprintf(stderr, "tvm-demo-data: no font at %s (Debian's fonts-dejavu-core): the letters are boxes\n",
                     tvm_tools::kDemoFontFile);
    }
    try
    {
        tvm_tools::WriteDemoDataSet(argv[1]);
        videow::WriteDemoVideos(argv[1]);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tvm-demo-data: %s\n", e.what());
        return 1;
    }
}
