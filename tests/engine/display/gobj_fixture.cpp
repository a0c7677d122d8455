#include "tests/engine/display/gobj_fixture.h"

#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kBinKey = 0xFD000002;
} // namespace

void GobjFormTest::TearDown()
{
    LOA_EndSpeedMode();
    LOA_ByteSwap = 0;
    LoaderTest::TearDown();
}

void GobjFormTest::UseForm(const TexForm& form)
{
    LOA_ByteSwap = form.bigEndian;
    if (form.streamed && !LOA_IsSpeedMode())
    {
        StreamedFile file;
        file.key = 0x24000200;
        file.bytes = std::vector<std::uint8_t>(16, 0);
        BigBin bin;
        bin.files = {file};
        BigArchive archive;
        archive.bins = {bin};
        archive.fatBlocks = {{{kBinKey, BinTarget(0)}}};
        ASSERT_TRUE(Open(archive));
        LOA_BeginSpeedMode(kBinKey);
        ASSERT_TRUE(LOA_IsSpeedMode());
    }
    if (!form.streamed)
    {
        LOA_EndSpeedMode();
    }
}
