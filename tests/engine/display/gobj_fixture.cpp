/*
 * Prepares the loader's global state for a block form and runs a type's Load over bytes held in
 * memory. UseForm sets the swap flag and speed mode, and LoadBody relies on whatever was set last,
 * so the form has to be chosen first. TearDown clears both before the loader's own teardown, so
 * that no form reaches the next test.
 */
#include "tests/engine/display/gobj_fixture.h"

#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"
#include "tests/engine/display/display_fixture.h"

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kBinKey = 0xFD000002;
} // namespace

void GobjFormTest::SetUp()
{
    LoaderTest::SetUp();
    SetScreenSize(640, 480);
    // The lines the tests count are their own, not those an earlier test left untaken.
    TakeDisplayOutput();
}

void GobjFormTest::TearDown()
{
    TakeDisplayOutput();
    LOA_EndSpeedMode();
    LOA_ByteSwap = 0;
    LoaderTest::TearDown();
}

void GobjFormTest::UseForm(const TexForm& form)
{
    LOA_ByteSwap = form.bigEndian;
    // A streamed form that follows another streamed one finds speed mode on and keeps the open
    // archive, so just the swap flag changes.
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

DISP_GraphicObject* GobjFormTest::LoadBody(std::uint32_t type, const std::vector<std::uint8_t>& body,
                                           std::uint32_t version)
{
    LOA_Cursor cursor = LOA_MakeCursor(body.data(), static_cast<std::uint32_t>(body.size()));
    DISP_GraphicObject header;
    DISP_InitObjectHeader(&header, type);
    DISP_GraphicObject* object = header.type->Load(&header, &cursor, nullptr, version);
    if (object)
    {
        EXPECT_EQ(cursor.at, cursor.end) << "the whole body is read";
    }
    return object;
}

void GobjFormTest::Drop(DISP_GraphicObject* object)
{
    DISP_RetainGraphicObject(object);
    DISP_ReleaseGraphicObject(object);
}
