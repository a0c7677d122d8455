/*
 * Runs the archive tool on small descriptions and compares its output files with layouts computed
 * in the test through the parsing and layout functions. The engine, named and sound modes are
 * covered, named in both its one-file and two-file forms. The second test separates a wrong call,
 * which ends with status 2 and the usage, from a description that cannot be carried out, which
 * ends with status 1 and a message.
 */
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/description.h"
#include "tools/archive/filebytes.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace tvm_archive_test
{

// The working folder is the temporary folder itself, while the descriptions lie in its subfolder
// "in".
ProgramRun RunTool(const TempDir& dir, std::vector<std::string> arguments)
{
    return RunProgramInFolder(dir.Path(), {.executable = TVM_ARCHIVE_TOOL, .arguments = std::move(arguments)});
}

TEST(TvmArchive, WritesEachKindOfArchiveFromItsDescription)
{
    TempDir dir;
    // local.dat is named without a folder although the tool runs one level above it, so member
    // files are looked up beside the description and not in the working folder.
    const std::string engineText = "universe 7\nkey 0x01000010 local.dat\nbin 0xFF000010 twopass\nfile 1 local.dat\n";
    const std::string namedText = "tvm4pclocal.dat local.dat\n";
    dir.Write("in/local.dat", "local texts");
    dir.Write("in/engine.txt", engineText);
    dir.Write("in/named.txt", namedText);
    // Both parses read the same text and differ only in the last argument: false must match the
    // tool's "named" mode and true its "sound" mode.
    const NamedArchive named = ParseNamedDescription(namedText, dir.Path() / "in", false);
    const NamedArchive sound = ParseNamedDescription(namedText, dir.Path() / "in", true);
    const NamedLayout pair = LayOutNamed(named, NamedForm::TwoFiles);
    const NamedLayout disk = LayOutNamed(sound, NamedForm::TwoFiles);

    const struct
    {
        std::vector<std::string> arguments;
        // File names relative to the temporary folder, with the bytes each must hold. The number
        // of output names in a call selects the form of a named archive: one gives the single
        // file, two give the index and the data.
        std::vector<std::pair<std::string, std::vector<uint8_t>>> outputs;
    } cases[] = {
        {{"engine", "in/engine.txt", "Talvan.bf"},
         {{"Talvan.bf", LayOutBig(ParseBigDescription(engineText, dir.Path() / "in")).bytes}}},
        {{"named", "in/named.txt", "TVMData.BF"},
         {{"TVMData.BF", LayOutNamed(named, NamedForm::SingleFile).indexFile}}},
        {{"named", "in/named.txt", "Data.FAT", "Data.BIG"}, {{"Data.FAT", pair.indexFile}, {"Data.BIG", pair.bigFile}}},
        {{"sound", "in/named.txt", "Sound.FAT", "Sound.BIG"},
         {{"Sound.FAT", disk.indexFile}, {"Sound.BIG", disk.bigFile}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[2]);
        const ProgramRun run = RunTool(dir, c.arguments);
        // A run that did not exit ends the test here, before its status is compared.
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0) << run.err;
        for (const auto& [name, bytes] : c.outputs)
        {
            EXPECT_EQ(LoadFile(dir.Path() / name), bytes) << name;
        }
    }
}

TEST(TvmArchive, RefusesBadCallsAndDescriptions)
{
    TempDir dir;
    dir.Write("named.txt", "a missing.dat\n");
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        // Only a part of the error output. A missing member file is reported with the line that
        // names it; a missing description has no line to report.
        std::string message;
    } cases[] = {
        {{"engine", "named.txt"}, 2, "usage: tvm-archive"},
        {{"engine", "named.txt", "a", "b"}, 2, "usage: tvm-archive"},
        {{"sound", "named.txt", "a.FAT"}, 2, "usage: tvm-archive"},
        {{"zip", "named.txt", "a"}, 2, "usage: tvm-archive"},
        {{"named", "named.txt", "a.BF"}, 1, "tvm-archive: named.txt: line 1: cannot open"},
        {{"named", "absent.txt", "a.BF"}, 1, "tvm-archive: absent.txt: cannot open absent.txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments[0]);
        const ProgramRun run = RunTool(dir, c.arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The two cases with status 1 share this folder and this output name, so one check after the
    // loop covers both.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.BF"));
}

} // namespace tvm_archive_test
