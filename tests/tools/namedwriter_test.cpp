/*
 * Checks the byte layout that LayOutNamed gives an archive, both as a single file and as an index
 * file with a separate data file. The small archive from TwoFileArchive is compared with bytes
 * written out by hand, so a change of field order, width or byte order shows up without help from
 * the writer. The later tests derive one form from the other, try an empty archive and repeated
 * names, and then use the layout's accessors to find single fields for patching.
 */
#include "tests/support/word_patch_check.h"
#include "tools/archive/lebytes.h"
#include "tools/archive/namedwriter.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace namedwriter_test
{

// The two files differ in name length (5 and 10) and in size (2 and 3), so a swapped field or a
// wrong stride changes the result.
NamedArchive TwoFileArchive(bool namesEndWithNul)
{
    return {{{"a.txt", {'h', 'i'}}, {"Data/B.bin", {1, 2, 3}}}, namesEndWithNul};
}

TEST(NamedWriter, ReproducesTheHandWrittenSingleFileArchive)
{
    // An entry is five 32-bit words and then the name: 20 + 5 = 25 bytes and 20 + 10 = 30 bytes,
    // which gives the index size of 55. The size word does not count itself, so the data base is 4
    // + 55 = 59.
    const std::vector<uint8_t> expected = {
        55, 0, 0, 0, // index size: 25 + 30
        // entry 0, offset 4
        0, 0, 0, 0,              // not used
        0, 0, 0, 0,              // data offset from the base
        2, 0, 0, 0,              // size
        0, 0, 0, 0,              // must be 0
        5, 0, 0, 0,              // name length
        'a', '.', 't', 'x', 't', // name, no terminator
        // entry 1, offset 29
        0, 0, 0, 0,                                       // not used
        2, 0, 0, 0,                                       // data offset from the base
        3, 0, 0, 0,                                       // size
        0, 0, 0, 0,                                       // must be 0
        10, 0, 0, 0,                                      // name length
        'D', 'a', 't', 'a', '/', 'B', '.', 'b', 'i', 'n', // name
        // data, base 59
        'h', 'i', // a.txt
        1, 2, 3,  // Data/B.bin
    };

    const NamedLayout layout = LayOutNamed(TwoFileArchive(false), NamedForm::SingleFile);

    EXPECT_EQ(layout.indexFile, expected);
    EXPECT_TRUE(layout.bigFile.empty());
    EXPECT_EQ(layout.dataBase, 59u);
    EXPECT_EQ(layout.entryOffsets, (std::vector<uint32_t>{4, 29}));
    // Data() gives a position in the file, not one relative to the base: 59 + 2 = 61.
    EXPECT_EQ(layout.Data(1), 61u);
}

TEST(NamedWriter, ReproducesTheHandWrittenSoundDisk)
{
    // There is no index size word here, so entry 0 starts at 0 and entry 1 at 20 + 6 = 26. The
    // stored length includes the NUL.
    const std::vector<uint8_t> expectedFat = {
        // entry 0, offset 0
        0, 0, 0, 0,                 // not used
        0, 0, 0, 0,                 // data offset
        2, 0, 0, 0,                 // size
        0, 0, 0, 0,                 // must be 0
        6, 0, 0, 0,                 // name length, NUL counted
        'a', '.', 't', 'x', 't', 0, // name and its NUL
        // entry 1, offset 26
        0, 0, 0, 0,                                          // not used
        2, 0, 0, 0,                                          // data offset
        3, 0, 0, 0,                                          // size
        0, 0, 0, 0,                                          // must be 0
        11, 0, 0, 0,                                         // name length, NUL counted
        'D', 'a', 't', 'a', '/', 'B', '.', 'b', 'i', 'n', 0, // name and its NUL
    };
    const std::vector<uint8_t> expectedBig = {'h', 'i', 1, 2, 3};

    const NamedLayout layout = LayOutNamed(TwoFileArchive(true), NamedForm::TwoFiles);

    EXPECT_EQ(layout.indexFile, expectedFat);
    EXPECT_EQ(layout.bigFile, expectedBig);
    EXPECT_EQ(layout.dataBase, 0u);
    // The name follows the five words of its entry: 26 + 20 = 46.
    EXPECT_EQ(layout.Entry(1, NamedEntryField::Name), 46u);
}

TEST(NamedWriter, TwoFileFormSplitsTheSingleFileAtItsDataBase)
{
    const NamedLayout single = LayOutNamed(TwoFileArchive(false), NamedForm::SingleFile);
    const NamedLayout pair = LayOutNamed(TwoFileArchive(false), NamedForm::TwoFiles);

    // Bytes 4 to 58 of the single file are the index without its size word, and those from 59 on
    // are the data. Data offsets count from the base, so the entries are identical in both forms.
    EXPECT_EQ(pair.indexFile, std::vector<uint8_t>(single.indexFile.begin() + 4, single.indexFile.begin() + 59));
    EXPECT_EQ(pair.bigFile, std::vector<uint8_t>(single.indexFile.begin() + 59, single.indexFile.end()));
    // Comparing addresses shows that DataFile() refers to the layout's own vector and not to a
    // copy.
    EXPECT_EQ(&pair.DataFile(), &pair.bigFile);
    EXPECT_EQ(&single.DataFile(), &single.indexFile);
}

TEST(NamedWriter, EmptyArchiveHasIndexSizeZero)
{
    const NamedLayout single = LayOutNamed({}, NamedForm::SingleFile);
    const NamedLayout pair = LayOutNamed({}, NamedForm::TwoFiles);

    EXPECT_EQ(single.indexFile, (std::vector<uint8_t>{0, 0, 0, 0}));
    // The size word is written even without entries, so the base is 4 and not 0.
    EXPECT_EQ(single.dataBase, 4u);
    EXPECT_TRUE(pair.indexFile.empty());
    EXPECT_TRUE(pair.bigFile.empty());
}

TEST(NamedWriter, DuplicateNamesAreWrittenInOrder)
{
    const NamedArchive archive{{{"same", {1}}, {"SAME", {2, 2}}, {"same", {3, 3, 3}}}, false};

    const NamedLayout layout = LayOutNamed(archive, NamedForm::TwoFiles);

    ASSERT_EQ(layout.entryOffsets.size(), 3u);
    // Sizes 1, 2 and 3 give running offsets 0, 1 and 3. Neither an equal name nor one that differs
    // only in case is merged or reordered.
    EXPECT_EQ(layout.dataOffsets, (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(GetU32(layout.indexFile, layout.Entry(2, NamedEntryField::Size)), 3u);
    EXPECT_EQ(layout.bigFile, (std::vector<uint8_t>{1, 2, 2, 3, 3, 3}));
}

// Each accessor names a field: it holds the value the layout wrote, and a patch there changes those
// four bytes and nothing else.
TEST(NamedWriter, AccessorsNameTheFieldThatAPatchChanges)
{
    for (const NamedForm form : {NamedForm::SingleFile, NamedForm::TwoFiles})
    {
        const NamedLayout layout = LayOutNamed(TwoFileArchive(false), form);
        // The size word moves the entries of the single file by 4 bytes.
        const uint32_t start = form == NamedForm::SingleFile ? 4 : 0;
        struct Case
        {
            const char* field;
            uint32_t offset;
            // These values hold in both forms, because only the position of an entry depends on
            // the form, not its contents.
            uint32_t written;
        };
        std::vector<Case> cases = {
            {"entry 0 unused", layout.Entry(0, NamedEntryField::Unused), 0},
            {"entry 1 offset", layout.Entry(1, NamedEntryField::Offset), 2},
            {"entry 1 size", layout.Entry(1, NamedEntryField::Size), 3},
            {"entry 0 reserved", layout.Entry(0, NamedEntryField::Reserved), 0},
            {"entry 1 name length", layout.Entry(1, NamedEntryField::NameLength), 10},
            {"entry 1 name", layout.Entry(1, NamedEntryField::Name), 0x61746144}, // "Data"
        };
        if (form == NamedForm::SingleFile)
        {
            cases.push_back({"index size", layout.IndexSizeWord(), 55});
        }
        else
        {
            // Only the single file has this word, so asking for it in the other form must throw
            // instead of giving an offset that belongs to entry 0.
            EXPECT_THROW(layout.IndexSizeWord(), std::out_of_range);
        }
        EXPECT_EQ(layout.Entry(1, NamedEntryField::Unused), start + 25);
        EXPECT_EQ(layout.DataFile()[layout.Data(1)], 1);
        // The archive has entries 0 and 1, so 2 is the first index past the end.
        EXPECT_THROW(layout.Entry(2, NamedEntryField::Size), std::out_of_range);
        EXPECT_THROW(layout.Data(2), std::out_of_range);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.field);
            EXPECT_EQ(GetU32(layout.indexFile, c.offset), c.written);
            // 0x100 differs from each value in the table, so the patch is a real change for every
            // field.
            ExpectPatchChangesOnlyTheWord(layout.indexFile, c.offset, 0x100);
        }
    }
}

} // namespace namedwriter_test
