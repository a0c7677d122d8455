/*
 * Feeds hand-built and damaged files to the readers of AI functions, variables and translation
 * tables and checks what they accept, refuse and store. A test describes a file, a layout or write
 * call turns the description into bytes, and either of the two may be spoiled on the way to the
 * reader. The function and variables readers answer a bad file with null and a log line holding
 * its id. The table parsers work the other way round: null means no error, and a constant names
 * the failure.
 */
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airefpatch.h"
#include "engine/loading/loaderflags.h"
#include "platform/dialog.h"
#include "tests/support/ai_fixture.h"
#include "tools/archive/patch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tvm_tools;

namespace aibadfiles_test
{
// The valid base that the refusal cases spoil by index: variables[1] is a 2 by 2 array whose
// dimensions can be falsified, and variables[2] a scalar whose offset can. One debug pair and one
// event make sure those tables are present to be damaged.
AiVariablesFile Variables()
{
    AiVariablesFile v;
    v.variables = {AiScalar("a", 33, {1}), AiArray("b", 34, {2, 2}), AiScalar("c", 37)};
    v.debug = {{std::string("x"), std::string("y")}};
    v.events = std::vector<std::uint32_t>{0};
    return v;
}

// Ten nodes are written here and Finish adds the end node, which gives the 11 that the good read
// expects; the label takes no node.
AiFunctionFile SampleFunction()
{
    AiAssembler a;
    a.Label("top").String("text").Op(2102).Call(7).Int(1).Op(2102).ArgsEnd().Body(7).Op(2100).BodyEnd().Jump(2300,
                                                                                                             "top");
    AiFunctionFile f;
    f.nodes = a.Finish();
    f.writeRecords = true;
    f.records = std::vector<std::uint8_t>(40);
    return f;
}

// The bytes come from a function, so a bad file is built only when its case runs, inside the trace
// that names it.
struct BadCase
{
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
};

class BadFileTest : public AiTest
{
};

// Takes the bytes by value, so the good layout stays whole for later cases. Patches overwrite
// words at given offsets, and keep cuts the file to that many bytes.
std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> bytes, std::vector<Patch> patches, uint64_t keep = kKeepAll)
{
    Damage(bytes, patches, keep);
    return bytes;
}

// Each case breaks a rule and must give null. The undamaged file is read afterwards as a
// counter-check: without it, a reader that refused everything would pass.
TEST_F(BadFileTest, FunctionFilesAreRefusedCleanly)
{
    // The layout's nodeBytes and dataBytes are positions in the file at which to patch or cut. The
    // dataBytes of a file description is instead a value to write in place of the true size.
    const AiFunctionLayout good = LayOutAiFunction(SampleFunction(), AiLayout::Full);
    // The file holds only what build emits and the end node, so nothing else can cause the
    // refusal.
    auto withNodes = [](std::function<void(AiAssembler&)> build)
    {
        AiAssembler a;
        build(a);
        AiFunctionFile f;
        f.nodes = a.Finish();
        return LayOutAiFunction(f, AiLayout::Full).bytes;
    };
    // Overrides a field of the valid sample before the layout is made, so a false size is written
    // while the real contents stay.
    auto withFile = [](std::function<void(AiFunctionFile&)> change)
    {
        AiFunctionFile f = SampleFunction();
        change(f);
        return LayOutAiFunction(f, AiLayout::Full).bytes;
    };
    // N counts the bytes of 8-byte nodes: 0x7FFFFFF8 is a multiple of 8 and fails by size alone,
    // while 12 fits in the sample's 88 bytes but ends halfway through the second node. Jumps are
    // tried on both sides, with 0xFFFFFFFF as -1 and with 5 in a file of two nodes. The string "x"
    // fills two bytes with its terminator, so offset 2 is the first one past the data.
    const BadCase cases[] = {
        {"N past the file", [&] { return Damaged(good.bytes, {U32Patch(good.nodeBytes, 0x7FFFFFF8)}); }},
        {"N not a multiple of 8", [&] { return Damaged(good.bytes, {U32Patch(good.nodeBytes, 12)}); }},
        {"M past the file", [&] { return withFile([](AiFunctionFile& f) { f.spareBytes = 0xFFFFFFF8; }); }},
        {"L past the file", [&] { return withFile([](AiFunctionFile& f) { f.dataBytes = 0x10000; }); }},
        {"cut in the nodes", [&] { return Damaged(good.bytes, {}, good.Node(2) + 3); }},
        {"cut before L", [&] { return Damaged(good.bytes, {}, good.dataBytes + 2); }},
        {"unknown kind", [&] { return withNodes([](AiAssembler& a) { a.Raw(0, 0, 0, 9); }); }},
        {"unregistered type", [&] { return withNodes([](AiAssembler& a) { a.Constant(35, 0); }); }},
        {"operator id as a native", [&] { return withNodes([](AiAssembler& a) { a.Native(2216); }); }},
        {"unregistered native", [&] { return withNodes([](AiAssembler& a) { a.Native(5000); }); }},
        {"unregistered field", [&] { return withNodes([](AiAssembler& a) { a.Field(530); }); }},
        {"type as an operator", [&] { return withNodes([](AiAssembler& a) { a.Op(33); }); }},
        {"jump before the start", [&] { return withNodes([](AiAssembler& a) { a.Raw(0xFFFFFFFF, 2300, 0, 2); }); }},
        {"jump past the end", [&] { return withNodes([](AiAssembler& a) { a.Raw(5, 2053, 0, 2); }); }},
        {"body without end", [&] { return withNodes([](AiAssembler& a) { a.Body(1); }); }},
        {"end node before the last",
         [&] { return withNodes([](AiAssembler& a) { a.Jump(2300, "past").Raw(0, 0, 0, 31).Label("past").Int(1); }); }},
        {"call without end", [&] { return withNodes([](AiAssembler& a) { a.Call(1).Call(1).ArgsEnd(); }); }},
        {"string past the data", [&] { return withNodes([](AiAssembler& a) { a.String("x").Constant(38, 2); }); }},
        {"string without terminator",
         [&]
         {
             AiAssembler a;
             a.Constant(38, 0);
             AiFunctionFile f;
             f.nodes = a.Finish();
             // Two letters and no zero byte: the constant's offset 0 is valid, but a search for
             // the end of the string would leave the data.
             f.nodes.data = {'a', 'b'};
             return LayOutAiFunction(f, AiLayout::Full).bytes;
         }},
        {"no end node",
         [&]
         {
             AiAssembler a;
             a.Int(1);
             AiFunctionFile f;
             f.nodes = a.Finish();
             // Takes off the end node that Finish appended, which leaves a lone integer.
             f.nodes.nodes.pop_back();
             return LayOutAiFunction(f, AiLayout::Full).bytes;
         }},
    };
    // Compared again after the bad reads: a refused function must leave none of its nodes in the
    // count.
    const std::uint32_t before = AI_RefPatch_NodeCount();
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.bytes();
        EXPECT_EQ(AI_ReadFunction(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0x47000001), nullptr);
    }
    EXPECT_TRUE(Logged("AI function 47000001 refused: "));
    EXPECT_EQ(AI_RefPatch_NodeCount(), before);
    AI_Function* ok = AI_ReadFunction(good.bytes.data(), static_cast<std::uint32_t>(good.bytes.size()), 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->nodeCount, 11u);
    AI_FreeFunction(ok);
    // The skipped records count only while the streaming flag is clear.
    const auto records = withFile([](AiFunctionFile& f) { f.recordBytes = 41; });
    // The file declares 41 record bytes but stores 40. With the flag set the records are passed
    // over and the function loads; with it clear the same bytes are refused.
    const auto size = static_cast<std::uint32_t>(records.size());
    AI_Function* kept = AI_ReadFunction(records.data(), size, 1);
    EXPECT_NE(kept, nullptr);
    AI_FreeFunction(kept);
    LOA_SpeedModeEnabled = 0;
    EXPECT_EQ(AI_ReadFunction(records.data(), size, 1), nullptr);
    // The flag is a global, so it is set back for the tests that run later.
    LOA_SpeedModeEnabled = 1;
}

// The link mark is the engine's own: a file that sets it on its first node would run with its kinds and ids
// as the file gives them.
TEST_F(BadFileTest, AFileCannotMarkItsNodesLinked)
{
    AiAssembler a;
    a.Int(1).Native(6016);
    AiFunctionFile f;
    f.nodes = a.Finish();
    f.nodes.nodes[0].flags = 0xFF;
    const std::vector<std::uint8_t> bytes = LayOutAiFunction(f, AiLayout::Full).bytes;
    AI_Function* function = AI_ReadFunction(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0x47000002);
    ASSERT_NE(function, nullptr);
    // The file is still accepted: the reader clears the link mark alone, and the other bits arrive
    // as written.
    EXPECT_EQ(function->nodes[0].flags, 0xFF & ~AI_kNodeLinked);
    AI_FreeFunction(function);
}

// A description that never went through Finish has no nodes, not even an end node. It loads as a
// function with a null node pointer, whereas a file with nodes but no end node is refused.
TEST_F(BadFileTest, NoNodesGiveNoArray)
{
    AiFunctionFile f;
    const auto bytes = LayOutAiFunction(f, AiLayout::Full).bytes;
    AI_Function* function = AI_ReadFunction(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1);
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->nodes, nullptr);
    AI_FreeFunction(function);
}

TEST_F(BadFileTest, VariablesFilesAreRefusedCleanly)
{
    const AiVariablesLayout good = LayOutAiVariables(Variables(), AiLayout::Full);
    auto with = [](std::function<void(AiVariablesFile&)> change)
    {
        AiVariablesFile v = Variables();
        change(v);
        return LayOutAiVariables(v, AiLayout::Full).bytes;
    };
    // D counts descriptor bytes at 12 each, so three variables make 36, and 16 is not a whole
    // number of them. C may be 0 or 3, one name for each variable. An event count of 0x40000000
    // means 2^32 bytes of 4-byte keys, a product that wraps to 0 in 32 bits and would then seem to
    // fit.
    const BadCase cases[] = {
        {"D past the file", [&] { return with([](AiVariablesFile& v) { v.descriptorBytes = 0xFFFFFFF0; }); }},
        {"D not a multiple of 12", [&] { return Damaged(good.bytes, {U32Patch(good.descriptorBytes, 16)}); }},
        {"C neither 0 nor the count", [&] { return with([](AiVariablesFile& v) { v.nameCount = 2; }); }},
        {"C past the file", [&] { return Damaged(good.bytes, {U32Patch(good.nameCount, 3)}, good.nameCount + 40); }},
        {"R past the file", [&] { return with([](AiVariablesFile& v) { v.debugCount = 0x10000000; }); }},
        {"debug string without end",
         [&]
         {
             auto bytes = with([](AiVariablesFile& v) { v.debug = {{std::string("x"), std::nullopt}}; });
             bytes.resize(bytes.size() - 1); // drop the last event key byte: still no terminator issue
             // Finds the debug string by its only letter and cuts the file right behind it. This
             // needs a file with no earlier byte 0x78, which holds while the names are a, b and c.
             const auto at = std::find(bytes.begin(), bytes.end(), 'x');
             bytes.erase(at + 1, bytes.end());
             return bytes;
         }},
        {"B beyond what the file holds", [&] { return with([](AiVariablesFile& v) { v.blockSize = 0x7FFFFFFF; }); }},
        {"B too small for a variable", [&] { return with([](AiVariablesFile& v) { v.blockSize = 8; }); }},
        {"unknown type", [&] { return with([](AiVariablesFile& v) { v.variables[0].typeId = 35; }); }},
        {"element count 0", [&] { return with([](AiVariablesFile& v) { v.variables[0].shape = 0; }); }},
        {"dimensions past the count", [&] { return with(
                                                [](AiVariablesFile& v) {
                                                    // Three by three asks for nine elements, but the
                                                    // count was made for 2 by 2.
                                                    v.variables[1].dims = {3, 3};
                                                }); }},
        {"offset past the block", [&] { return with([](AiVariablesFile& v) { v.variables[2].offset = 1000; }); }},
        {"track keys cut", [&] { return Damaged(good.bytes, {}, good.trackKeys + 10); }},
        {"E past the file", [&] { return with([](AiVariablesFile& v) { v.eventCount = 0x40000000; }); }},
        {"cut in the values", [&] { return Damaged(good.bytes, {}, good.firstValue + 6); }},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.bytes();
        EXPECT_EQ(AI_ReadVariables(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0x48000001, nullptr),
                  nullptr);
    }
    EXPECT_TRUE(Logged("AI variables 48000001 refused: "));
}

// Variables follow each other in declaration order without padding. Their sizes of 4, 12, 52, 8,
// 8, 12 and 12 bytes put them at 0, 4, 16, 68, 76, 84 and 96 and end the block at 108.
TEST_F(BadFileTest, VariablesPacking)
{
    AiVariablesFile v;
    v.variables = {AiScalar("i", 33, {7}),
                   AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)}),
                   AiScalar("m", 41, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}),
                   AiScalar("t", 44, {0x55, 6}),
                   AiScalar("q", 51, {0x89ABCDEF, 0x01234567}),
                   AiArray("a", 33, {2}, {8, 9}),
                   AiScalar("h", 125)};
    v.names = false;
    const auto layout = LayOutAiVariables(v, AiLayout::Full);
    AI_FunctionKeys keys;
    AI_Variables* read =
        AI_ReadVariables(layout.bytes.data(), static_cast<std::uint32_t>(layout.bytes.size()), 1, &keys);
    ASSERT_NE(read, nullptr) << PLAT_CapturedDebugOutput();
    EXPECT_EQ(read->nameCount, 0u);
    EXPECT_EQ(read->eventCount, 0u); // no bytes after the track keys: no event count
    // An assertion and not an expectation, because the copies below read at fixed offsets and must
    // not run past a shorter block.
    ASSERT_EQ(read->blockSize, layout.blockSize);
    struct Expect
    {
        const char* name;
        std::uint32_t offset;
        std::vector<std::uint32_t> words;
    };
    // The array starts with its dimension word 2, followed by its values. The last type has no
    // values in the file, so its 12 bytes must be zero.
    for (const Expect& e : {Expect{"int", 0, {7}},
                            {"vector", 4, {FloatWord(1), FloatWord(2), FloatWord(3)}},
                            {"message", 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
                            {"text", 68, {0x55, 6}},
                            {"8 bytes", 76, {0x89ABCDEF, 0x01234567}},
                            {"array", 84, {2, 8, 9}},
                            {"12 bytes store nothing", 96, {0, 0, 0}}})
    {
        SCOPED_TRACE(e.name);
        std::vector<std::uint32_t> words(e.words.size());
        // The 8-byte value sits at 76, which is not a multiple of 8, so words are copied out and
        // no wider type is read in place.
        std::memcpy(words.data(), read->block + e.offset, 4 * words.size());
        EXPECT_EQ(words, e.words);
    }
    EXPECT_EQ(read->blockSize, 108u);
    AI_FreeVariables(read);
}

// The calls build on one table, so their order matters: id 5 is added, overwritten and then met
// again in binary form. Null is also returned for input that is ignored, so the count is needed to
// tell the two apart.
TEST_F(BadFileTest, TranslationTables)
{
    auto text = [](const std::string& s)
    { return AI_ParseTranslationTable(s.data(), static_cast<std::uint32_t>(s.size())); };
    const std::string block = "ID=5\nname\nMODEL=46000002\nFile=46000004\nNBParam=1\nReturnType=33\nParamType=34\n";
    EXPECT_EQ(text("Version #2\n" + block), nullptr);
    EXPECT_EQ(AI_DynFunctionCount(), 0u);
    EXPECT_EQ(text("Version #1\nID=5\n"), nullptr); // fewer than two lines: empty
    EXPECT_EQ(AI_DynFunctionCount(), 0u);
    // Entries are stored as they are parsed: the first stays although the second is corrupt.
    EXPECT_EQ(text("Version #1\n" + block + "\r\n\t ID=6\nname\nMODEL=zz\n"), AI_kTranslationCorrupt);
    ASSERT_EQ(AI_DynFunctionCount(), 1u);
    EXPECT_EQ(AI_DynFunctionAt(0)->paramTypes[0], 34u);
    EXPECT_EQ(text("Version #1\nID=5\nn\nMODEL=1\nFile=2\nNBParam=0\nReturnType=9\n"), nullptr);
    ASSERT_EQ(AI_DynFunctionCount(), 1u);
    EXPECT_EQ(AI_DynFunctionAt(0)->returnType, 9u); // the text form overwrites
    // Seventeen parameters are too many, and the id in the next call is above 4294967295, the
    // largest 32-bit value. Neither call adds an entry.
    EXPECT_EQ(text("Version #1\nID=8\nn\nMODEL=1\nFile=2\nNBParam=17\nReturnType=9\n"), AI_kTranslationCorrupt);
    EXPECT_EQ(text("Version #1\nID=99999999999\nn\nMODEL=1\nFile=2\nNBParam=0\nReturnType=9\n"),
              AI_kTranslationCorrupt);
    EXPECT_EQ(AI_DynFunctionCount(), 1u);

    // Id 5 would change the return type to 77 if it were not skipped. Id 6 is new and gets index
    // 1, its place in the table.
    const auto binary = WriteAiTranslationBinary({{5, 1, 2, 77, {}, {}}, {6, 1, 2, 0, {}, {}}});
    EXPECT_EQ(AI_ParseBinaryTranslationTable(binary.data(), static_cast<std::uint32_t>(binary.size())), nullptr);
    ASSERT_EQ(AI_DynFunctionCount(), 2u);
    EXPECT_EQ(AI_DynFunctionAt(0)->returnType, 9u); // the binary form skips a known id
    EXPECT_EQ(AI_DynFunctionAt(1)->index, 1u);
    // The last field overrides the written parameter count, so 17 are claimed with no types behind
    // them.
    const auto tooMany = WriteAiTranslationBinary({{7, 1, 2, 0, {}, 17}});
    EXPECT_EQ(AI_ParseBinaryTranslationTable(tooMany.data(), static_cast<std::uint32_t>(tooMany.size())),
              AI_kTranslationCorrupt);
    // Announces two entries but holds one.
    const auto counted = WriteAiTranslationBinary({{7, 1, 2, 0, {}, {}}}, 2);
    EXPECT_EQ(AI_ParseBinaryTranslationTable(counted.data(), static_cast<std::uint32_t>(counted.size())),
              AI_kTranslationCorrupt);
}

// Of 8173 entries offered 8172 stay, and the parser reports the full table instead of silently
// dropping the last. A new id in text form gets the same answer, so both parsers keep to the cap.
TEST_F(BadFileTest, TranslationTableStopsAtItsCap)
{
    std::vector<AiDynEntry> entries;
    // The ids are distinct because the binary form skips a known id, which would then use up no
    // room.
    for (std::uint32_t id = 1; id <= 8173; ++id)
    {
        entries.push_back({id, 0, 0, 0, {}, {}});
    }
    const auto binary = WriteAiTranslationBinary(entries);
    EXPECT_EQ(AI_ParseBinaryTranslationTable(binary.data(), static_cast<std::uint32_t>(binary.size())),
              AI_kTranslationFull);
    EXPECT_EQ(AI_DynFunctionCount(), 8172u);
    const auto more = WriteAiTranslationText({{9000, 0, 0, 0, {}, {}}});
    EXPECT_EQ(
        AI_ParseTranslationTable(reinterpret_cast<const char*>(more.data()), static_cast<std::uint32_t>(more.size())),
        AI_kTranslationFull);
}
// Counts that size memory (the node array and its pre-decoded steps, the event table, the variables block)
// are held to fixed limits far above any script: one past a limit is refused, the limit itself reads.
TEST_F(BadFileTest, TablesPastTheirLimitsAreRefused)
{
    for (const std::uint32_t count : {AI_kMaxNodes, AI_kMaxNodes + 1})
    {
        SCOPED_TRACE(count);
        AiFunctionFile f;
        // The end node is part of the count, so one fewer filler goes before it.
        f.nodes.nodes.assign(count - 1, AiNode{0, 0, 0, 17});
        f.nodes.nodes.push_back(AiNode{0, 0, 0, 31});
        const auto bytes = LayOutAiFunction(f, AiLayout::Full).bytes;
        AI_Function* read = AI_ReadFunction(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0x47000002);
        EXPECT_EQ(read != nullptr, count == AI_kMaxNodes);
        if (read)
        {
            EXPECT_EQ(read->nodeCount, count);
        }
        AI_FreeFunction(read);
    }
    EXPECT_TRUE(Logged("AI function 47000002 refused: bad node bytes"));
    for (const std::uint32_t count : {AI_kMaxEvents, AI_kMaxEvents + 1})
    {
        SCOPED_TRACE(count);
        AiVariablesFile v = Variables();
        v.events = std::vector<std::uint32_t>(count, 0);
        const auto bytes = LayOutAiVariables(v, AiLayout::Full).bytes;
        AI_Variables* read =
            AI_ReadVariables(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0x48000002, nullptr);
        EXPECT_EQ(read != nullptr, count == AI_kMaxEvents);
        if (read)
        {
            EXPECT_EQ(read->eventCount, count);
        }
        AI_FreeVariables(read);
    }
    EXPECT_TRUE(Logged("AI variables 48000002 refused: bad event count"));
    // A type that stores no values in the file fills the block from its count alone.
    for (const std::uint32_t size : {AI_kMaxBlockSize, AI_kMaxBlockSize + 1})
    {
        SCOPED_TRACE(size);
        AiVariablesFile v;
        // The array takes 4 bytes for its dimension word and 12 for each element, so this is the
        // largest count that fits in the limit. Its data fits in both passes, and the declared
        // block size alone decides.
        v.variables = {AiArray("u", 124, {(AI_kMaxBlockSize - 4) / 12})};
        v.blockSize = size;
        const auto bytes = LayOutAiVariables(v, AiLayout::Full).bytes;
        AI_Variables* read =
            AI_ReadVariables(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0x48000003, nullptr);
        EXPECT_EQ(read != nullptr, size == AI_kMaxBlockSize);
        AI_FreeVariables(read);
    }
    EXPECT_TRUE(Logged("AI variables 48000003 refused: bad block size"));
}

} // namespace aibadfiles_test
