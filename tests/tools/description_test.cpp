/*
 * Runs the two text formats that describe archives through their parsers, with input files placed
 * in a temporary directory that serves as the base for relative paths. An engine description
 * becomes a BigArchive, which is laid out and compared with one built by hand. A named description
 * becomes a list of names and file contents. Errors in either must arrive as std::runtime_error,
 * and for the engine format the message is checked word for word with its line number.
 */
#include "tests/support/temp_dir.h"
#include "tools/archive/description.h"
#include "tools/archive/lebytes.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace description_test
{

// The length comes from the view, so no NUL is added, just as the parsers must add none to the
// files they read.
std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(Description, EngineDescriptionWritesTheSameArchiveAsItsRecords)
{
    TempDir dir;
    dir.Write("data/world.wow", "world bytes");
    dir.Write("data/object.gao", "object bytes");
    dir.Write("streamed.bin", "streamed bytes");
    // Covers both number forms (16777235 is 0x01000013), trailing comments, blank lines and a CRLF
    // line end. A "file" line joins the bin above it and takes no FAT slot, while "block" starts a
    // new FAT block.
    const std::string text = "# demo archive\n"
                             "universe 0x3D000001\n"
                             "key 0x01000010 data/world.wow   # the world\n"
                             "alias 0x01000011 0x01000010\n"
                             "empty\n"
                             "block\n"
                             "language 0x01000012 0x01000010 0 0x01000011\n"
                             "nodata 16777235\n"
                             "\n"
                             "bin 0xFF000010 raw twopass\n"
                             "file 0x01000010 streamed.bin\n"
                             "file 0x01000013 data/object.gao\r\n"
                             "binsizes\n"
                             "bin 0xFF400010 uncompressed\n"
                             "description 300   Demo  data \n";

    // The comparison is made on laid-out bytes, so it covers what reaches the archive, not how the
    // parser fills its structures.
    const BigLayout parsed = LayOutBig(ParseBigDescription(text, dir.Path()));

    BigArchive archive;
    archive.universeKey = 0x3D000001;
    // Items follow the order of the statements that create them; "alias" reuses an existing item
    // and adds none. The description text loses its outer spaces but keeps the double space
    // inside.
    archive.items = {{Bytes("world bytes"), false},
                     LanguageTable({0x01000010, 0, 0x01000011}),
                     DescriptionRecord("Demo  data", 300)};
    BigBin bin{{{0x01000010, Bytes("streamed bytes"), {}, 0}, {0x01000013, Bytes("object bytes"), {}, 0}},
               {BlockMode::Raw, BlockMode::TwoPass},
               kMaxBlockSize,
               false};
    BigBin uncompressed;
    // The word "uncompressed" sets this flag instead of adding a block mode, and a bin without
    // files is accepted.
    uncompressed.uncompressed = true;
    archive.bins = {bin, uncompressed};
    archive.fatBlocks = {{{0x01000010, ItemTarget(0)}, {0x01000011, ItemTarget(0)}, EmptySlot()},
                         {{0x01000012, ItemTarget(1)},
                          {0x01000013, {TargetKind::NoData, 0}},
                          {0xFF000010, BinTarget(0)},
                          {kBinSizeTableKey, BinSizeTableTarget()},
                          {0xFF400010, BinTarget(1)},
                          {kDescriptionKey, ItemTarget(2)}}};
    EXPECT_EQ(parsed.bytes, LayOutBig(archive).bytes);
}

TEST(Description, MalformedEngineLinesNameTheirLine)
{
    TempDir dir;
    // This file exists so that the cases naming it fail for the reason under test and not because
    // of a missing file.
    dir.Write("f", "x");
    const struct
    {
        const char* text;
        std::string message;
    } cases[] = {
        {"frobnicate", "line 1: unknown statement: frobnicate"},
        {"key 0x10 f\nkey 0x10 f", "line 2: key 0x00000010 already named on line 1"},
        {"key 0x1G f", "line 1: not a 32-bit number: 0x1G"},
        {"key 0x f", "line 1: not a 32-bit number: 0x"},
        {"universe 4294967296", "line 1: not a 32-bit number: 4294967296"},
        {"universe -1", "line 1: not a 32-bit number: -1"},
        {"key 0x10", "line 1: 'key' takes 2 argument(s)"},
        {"empty now", "line 1: 'empty' takes 0 argument(s)"},
        {"\n\nfile 1 f", "line 3: 'file' comes after a 'bin'"},
        {"alias 2 1", "line 1: no earlier key 1"},
        {"nodata 0xFFFFFFFF", "line 1: 0xFFFFFFFF marks an empty slot; use 'empty'"},
        {"bin 0xFF000001 fast", "line 1: unknown block mode: fast"},
        {"description 40 eight ch", "line 1: description text and its NUL do not fit in the record"},
        {"bin 0xFF000001\nfile 1 missing", "line 2: cannot open " + (dir.Path() / "missing").string()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            ParseBigDescription(c.text, dir.Path());
            // ADD_FAILURE records the miss without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Description, NamedDescriptionListsNameAndPath)
{
    TempDir dir;
    dir.Write("local.dat", "texts");
    dir.Write("sub/b", "B");

    // Each line gives the name to store and then the path to read, and the two are independent:
    // "B" takes its bytes from sub/b. The last argument is handed on as namesEndWithNul.
    const NamedArchive plain =
        ParseNamedDescription("tvm4pclocal.dat local.dat\n# comment\nB sub/b\n", dir.Path(), false);
    const NamedArchive sound = ParseNamedDescription("B sub/b", dir.Path(), true);

    ASSERT_EQ(plain.files.size(), 2u);
    EXPECT_EQ(plain.files[0].name, "tvm4pclocal.dat");
    EXPECT_EQ(plain.files[0].bytes, Bytes("texts"));
    EXPECT_EQ(plain.files[1].name, "B");
    EXPECT_FALSE(plain.namesEndWithNul);
    EXPECT_TRUE(sound.namesEndWithNul);
}

TEST(Description, NamedNamesMustFitTheIndex)
{
    TempDir dir;
    dir.Write("f", "x");
    // An index name may take 255 bytes including its NUL if it has one. So 255 characters fit
    // without a NUL, but with one they need 256 and are refused, as are 256 characters alone.
    const std::string longest(255, 'n');

    EXPECT_NO_THROW(ParseNamedDescription(longest + " f", dir.Path(), false));
    EXPECT_THROW(ParseNamedDescription(longest + " f", dir.Path(), true), std::runtime_error);
    EXPECT_THROW(ParseNamedDescription(longest + "n f", dir.Path(), false), std::runtime_error);
    // A line must have exactly two words; a lone name and an extra third word are both errors.
    EXPECT_THROW(ParseNamedDescription("name", dir.Path(), false), std::runtime_error);
    EXPECT_THROW(ParseNamedDescription("name a b", dir.Path(), false), std::runtime_error);
}

} // namespace description_test
