/*
 * Builds small archives of named files, writes them to a temporary folder and checks what opening,
 * looking up and reading give for sound and damaged ones. LayOutNamed makes the bytes, Damage may
 * spoil a copy, Save writes one or two files, and NFA_Open reads the index that NFA_ReadFile then
 * searches. Faults arrive as codes through a hook: 300 when a file is not there, 301 when its
 * content does not hold together. NFA_Open gives an archive even then, so the tests close it in
 * those cases too.
 */
#include "engine/loading/nfa.h"

#include "tests/support/temp_dir.h"
#include "tools/archive/filebytes.h"
#include "tools/archive/namedwriter.h"
#include "tools/archive/patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tvm_tools;

namespace nfa_test
{
std::vector<uint8_t> Bytes(const std::string& text)
{
    // Copies the characters without a closing NUL, so "first" becomes 5 bytes.
    return {text.begin(), text.end()};
}

// The order matters: the damage cases address these files as entries 0, 1 and 2. The last has no
// data, to cover a file of size 0.
NamedArchive ThreeFiles()
{
    return {{{"tvm4pclocal.dat", Bytes("local settings")}, {"Menu/Page.xml", Bytes("<page/>")}, {"empty", {}}}};
}

class NamedFileArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook only stores codes and the variable is static, so the code of an earlier test
        // would linger without this reset.
        ErrorCode() = 0;
        NFA_SetErrorCodeHook([](std::uint32_t code) { ErrorCode() = code; });
    }

    // What the error-code hook last received.
    static std::uint32_t& ErrorCode()
    {
        static std::uint32_t code = 0;
        return code;
    }

    // Writes the layout as "TVMData" in the folder and returns the archive name to open.
    std::string Save(const NamedLayout& layout)
    {
        // The name has no extension; the two forms add their own. It is the same on each call, so
        // a later case in a loop replaces the files of the one before.
        const std::string name = (dir.Path() / "TVMData").string();
        if (layout.form == NamedForm::SingleFile)
        {
            SaveFile(name + ".BF", layout.indexFile);
        }
        else
        {
            SaveFile(name + ".FAT", layout.indexFile);
            SaveFile(name + ".BIG", layout.bigFile);
        }
        return name;
    }

    // The whole file, or what NFA_ReadFile gave when it is absent or short.
    static std::string ReadAll(NFA_Archive* archive, const char* name)
    {
        NFA_File* file = NFA_ReadFile(archive, name);
        if (!file)
        {
            return "<absent>";
        }
        // The length comes from the opened file, so a file of size 0 goes through a read of 0
        // bytes and gives an empty string, distinct from the mark for an absent name.
        std::string text(file->size, '\0');
        EXPECT_TRUE(NFA_File_Read(file, file->size, text.data()));
        NFA_File_Delete(file);
        return text;
    }

    TempDir dir;
};

TEST_F(NamedFileArchive, ReadsBothForms)
{
    for (NamedForm form : {NamedForm::SingleFile, NamedForm::TwoFiles})
    {
        SCOPED_TRACE(static_cast<int>(form));
        // The string from Save lives until the end of this full expression, so its c_str() is
        // valid for the whole call. The flag must match the form that was saved.
        NFA_Archive* archive = NFA_Open(Save(LayOutNamed(ThreeFiles(), form)).c_str(), form == NamedForm::SingleFile);
        EXPECT_EQ(archive->files.size(), 3u);
        EXPECT_EQ(ReadAll(archive, "tvm4pclocal.dat"), "local settings");
        EXPECT_EQ(ReadAll(archive, "MENU/page.XML"), "<page/>") << "names match without regard to case";
        EXPECT_EQ(ReadAll(archive, "empty"), "");
        EXPECT_EQ(ReadAll(archive, "missing"), "<absent>");
        EXPECT_EQ(ErrorCode(), 0) << "a missing name sets no code";
        NFA_Close(archive);
    }
}

TEST_F(NamedFileArchive, EmptyIndexHasNoFilesAndDataAfterTheSizeWord)
{
    NFA_Archive* archive = NFA_Open(Save(LayOutNamed({}, NamedForm::SingleFile)).c_str(), true);
    EXPECT_TRUE(archive->files.empty());
    // The base is the index size plus the four bytes of the size word, here 0 + 4.
    EXPECT_EQ(archive->dataBase, 4u);
    EXPECT_EQ(ErrorCode(), 0);
    NFA_Close(archive);
}

TEST_F(NamedFileArchive, FileReadsAreBounded)
{
    NFA_Archive* archive = NFA_Open(Save(LayOutNamed(ThreeFiles(), NamedForm::SingleFile)).c_str(), true);
    NFA_File* file = NFA_ReadFile(archive, "tvm4pclocal.dat");
    char buffer[16] = {};
    EXPECT_TRUE(NFA_File_Read(file, 5, buffer));
    EXPECT_EQ(std::string(buffer, 5), "local");
    // The text has 14 bytes and 5 are read. The refused read must not move the position, or the
    // read of 9 below would not give " settings".
    EXPECT_FALSE(NFA_File_Read(file, 10, buffer)) << "only 9 bytes are left";
    // Added to the position in 32 bits, 5 + 0xFFFFFFFF wraps to 4, which is below 14, so a bounds
    // check on that sum would let it pass.
    EXPECT_FALSE(NFA_File_Read(file, 0xFFFFFFFF, buffer));
    EXPECT_TRUE(NFA_File_Read(file, 9, buffer));
    EXPECT_EQ(std::string(buffer, 9), " settings");
    // At the end of the file a read of 0 bytes still succeeds, while one more byte does not.
    EXPECT_TRUE(NFA_File_Read(file, 0, buffer));
    EXPECT_FALSE(NFA_File_Read(file, 1, buffer));
    NFA_File_Delete(file);
    NFA_Close(archive);
}

TEST_F(NamedFileArchive, LaterDuplicateReplacesTheEarlierOne)
{
    // The names differ only in case and so count as one, which leaves a single entry holding the
    // later data.
    const NamedArchive twice = {{{"a.txt", Bytes("first")}, {"A.TXT", Bytes("second")}}};
    NFA_Archive* archive = NFA_Open(Save(LayOutNamed(twice, NamedForm::TwoFiles)).c_str(), false);
    EXPECT_EQ(archive->files.size(), 1u);
    EXPECT_EQ(ReadAll(archive, "a.txt"), "second");
    NFA_Close(archive);
}

TEST_F(NamedFileArchive, NamesStopAtTheirNul)
{
    // The flag stores the names with a closing NUL inside their counted length; a lookup without
    // it must still match.
    const NamedArchive terminated = {{{"a.txt", Bytes("x")}}, true};
    NFA_Archive* archive = NFA_Open(Save(LayOutNamed(terminated, NamedForm::TwoFiles)).c_str(), false);
    EXPECT_EQ(ReadAll(archive, "a.txt"), "x");
    NFA_Close(archive);
}

TEST_F(NamedFileArchive, MalformedIndexesKeepTheEntriesBefore)
{
    const NamedLayout good = LayOutNamed(ThreeFiles(), NamedForm::SingleFile);
    const auto entry = [&](size_t file, NamedEntryField field) { return good.Entry(file, field); };
    struct Case
    {
        const char* what;
        std::vector<Patch> patches;
        uint64_t keep;
        size_t kept;
    };
    // The kept count is the number of whole records before the damage: a fault in entry 1 leaves 1
    // file, one in entry 2 leaves 2. In the last case only the size word is wrong, so the three
    // records are read and the code is set nevertheless.
    const Case cases[] = {
        {"name length 256", {U32Patch(entry(1, NamedEntryField::NameLength), 256)}, kKeepAll, 1},
        {"field 12 not 0", {U32Patch(entry(2, NamedEntryField::Reserved), 1)}, kKeepAll, 2},
        {"cut inside a record", {}, entry(1, NamedEntryField::Size), 1},
        {"cut inside a name", {}, entry(2, NamedEntryField::Name) + 2, 2},
        {"index size past the file", {U32Patch(good.IndexSizeWord(), 0xFFFFFFF0)}, kKeepAll, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ErrorCode() = 0;
        // Each case damages a fresh copy, so the faults do not add up.
        NamedLayout layout = good;
        Damage(layout.indexFile, c.patches, c.keep);
        NFA_Archive* archive = NFA_Open(Save(layout).c_str(), true);
        EXPECT_EQ(ErrorCode(), 301);
        EXPECT_EQ(archive->files.size(), c.kept);
        NFA_Close(archive);
    }
}

TEST_F(NamedFileArchive, DataOutsideTheDataFileGivesAnEmptyFile)
{
    const NamedLayout good = LayOutNamed(ThreeFiles(), NamedForm::SingleFile);
    struct Case
    {
        const char* what;
        std::vector<Patch> patches;
        uint64_t keep;
    };
    // In the last case 3 of the 14 data bytes remain, and the file comes out empty, not shortened
    // to 3.
    const Case cases[] = {
        // base = size + 4 would wrap to 0 in 32 bits and read the index as data.
        {"index size that wraps the base", {U32Patch(good.IndexSizeWord(), 0xFFFFFFFC)}, kKeepAll},
        {"offset that wraps", {U32Patch(good.Entry(0, NamedEntryField::Offset), 0xFFFFFFF0)}, kKeepAll},
        {"size of 4 GB", {U32Patch(good.Entry(0, NamedEntryField::Size), 0xFFFFFFFF)}, kKeepAll},
        {"data cut short", {}, good.Data(0) + 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NamedLayout layout = good;
        Damage(layout.indexFile, c.patches, c.keep);
        NFA_Archive* archive = NFA_Open(Save(layout).c_str(), true);
        // Reset after the open, which may set 301 itself, as with a wrong index size. The code
        // checked below therefore comes from NFA_ReadFile.
        ErrorCode() = 0;
        NFA_File* file = NFA_ReadFile(archive, "tvm4pclocal.dat");
        // The name is in the index, so the result is an empty file and not the null that an
        // unknown name gives.
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->size, 0u);
        EXPECT_EQ(ErrorCode(), 301);
        char byte;
        EXPECT_FALSE(NFA_File_Read(file, 1, &byte));
        NFA_File_Delete(file);
        NFA_Close(archive);
    }
}

TEST_F(NamedFileArchive, MissingFilesSetCode300)
{
    const std::string missing = (dir.Path() / "None").string();
    // With no file at all the result is still an archive, an empty one, which has to be closed
    // like the others.
    NFA_Archive* archive = NFA_Open(missing.c_str(), true);
    EXPECT_EQ(ErrorCode(), 300);
    EXPECT_TRUE(archive->files.empty());
    NFA_Close(archive);

    // The index is there, its data file is not.
    ErrorCode() = 0;
    const NamedLayout layout = LayOutNamed(ThreeFiles(), NamedForm::TwoFiles);
    const std::string name = (dir.Path() / "Sound").string();
    SaveFile(name + ".FAT", layout.indexFile);
    archive = NFA_Open(name.c_str(), false);
    EXPECT_EQ(ErrorCode(), 300);
    // The index alone is enough to list the files; the absent data file shows in the code.
    EXPECT_EQ(archive->files.size(), 3u);
    ErrorCode() = 0;
    NFA_File* file = NFA_ReadFile(archive, "empty");
    EXPECT_EQ(file->size, 0u);
    // Even a file of size 0 sets the code here, because there is no data file for it to lie in.
    EXPECT_EQ(ErrorCode(), 301);
    NFA_File_Delete(file);
    NFA_Close(archive);
}

} // namespace nfa_test
