/*
 * Checks how a stored descriptor and its extra data block become a live resource record. The
 * fixture sets up a small bank as the one being loaded; FixUp writes a descriptor and a block,
 * runs the real fix-up into one of the bank's records, and the tests read the typed fields and the
 * queries for duration, play mode, channels and render flags. Child ids are resolved against the
 * same bank, so the records prepared in SetUp decide what a container answers. Damaged counts and
 * offsets must leave the record unloaded.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndfixup.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndload.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "tests/kelm/project/sndproject_fixture.h"
#include "tools/sound/sounddescriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using tvm_tools::WriteSoundDescriptor;
using tvm_tools::WriteSoundWords;

// Marks an absent id or offset; in a signed field it reads back as -1.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// A bank of eight records being loaded in a bank project; the extra data block starts with 16 bytes of
// something else.
class SndFixUpTest : public SndProjectFixture
{
protected:
    void SetUp() override
    {
        SndProjectFixture::SetUp();
        SaveProject(tvm_tools::WriteSoundProject({}));
        // The project has to be loaded before any fix-up, since a theme may take its fade values
        // from it.
        ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
        SND_ClearErrorReports();
        // Matches the size of bank_: ids 0 to 7 resolve to records, and 8 or more count as past
        // the bank.
        header_.resourceCount = 8;
        loading_.header = &header_;
        loading_.instances = bank_;
        SND_SetBankBeingLoaded(&loading_);
        // The fourth value is the loaded flag. Record 1 is a loaded one-shot sample, record 2 a
        // loaded looping one, and record 3 a sample that is not loaded.
        bank_[1] = SndResource{0x00000001, SND_C_RES_SAMPLE, 0, 1, {}};
        bank_[2] = SndResource{0x00000002, SND_C_RES_SAMPLE, 0, 1, {}};
        bank_[2].sample.looping = 1;
        bank_[3] = SndResource{0x00000003, SND_C_RES_SAMPLE, 0, 0, {}};
    }
    void TearDown() override
    {
        for (SndResource& r : bank_)
        {
            // Frees what the fix-ups allocated while the bank is still registered; the pointer to
            // it is cleared next, because loading_ dies with the fixture.
            SND_ReleaseFixUp(&r);
        }
        SND_SetBankBeingLoaded(nullptr);
        SndProjectFixture::TearDown();
    }
    // Fixes up the descriptor into the record at index, over the block {16 bytes, entries}.
    std::uint32_t FixUp(std::size_t index, std::int32_t type,
                        const std::vector<std::pair<std::size_t, std::uint32_t>>& words,
                        const std::vector<std::uint32_t>& entries, std::uint32_t arrayOffset = 16)
    {
        const std::vector<std::uint8_t> bytes = WriteSoundDescriptor(0x00000000u + index, type, arrayOffset, 0, words);
        SndResDescriptor d;
        EXPECT_TRUE(SND_ReadDescriptor(bytes.data(), bytes.size(), &d));
        // The filler makes a fix-up that ignores the array offset read 0xEEEEEEEE instead of the
        // entries.
        block_.assign(16, 0xEE);
        const std::vector<std::uint8_t> written = WriteSoundWords(entries);
        block_.insert(block_.end(), written.begin(), written.end());
        // The block is a member because a synth record keeps pointers into it. The next FixUp
        // refills it, so such pointers have to be checked before then.
        bank_[index].loaded = SND_fn_lFixUpResSnd(&d, &bank_[index], nullptr, block_.data(), block_.size());
        return bank_[index].loaded;
    }

    SndResource bank_[8]{};
    SndBankHeader header_{};
    SndBank loading_{};
    std::vector<std::uint8_t> block_;
};

TEST_F(SndFixUpTest, EachTypeTakesItsWordsAndResolvesItsChildren)
{
    // Sequence: loop 1..2 repeated 3 times over three elements (one unknown, one past the bank).
    ASSERT_EQ(FixUp(4, SND_C_RES_SEQUENCE, {{24, 1}, {28, 1}, {32, 2}, {36, 3}, {40, 3}, {44, 0x20000}, {48, 7}},
                    {1, kNone, 0x00000009}),
              1u);
    // Id 1 binds to its record. The unknown id binds to null silently, while 9 is past the eight
    // records and also binds to null, but with a report.
    const SndSequence& sequence = bank_[4].sequence;
    EXPECT_EQ(sequence.elementCount, 3);
    EXPECT_EQ(sequence.elements[0], &bank_[1]);
    EXPECT_EQ(sequence.elements[1], nullptr);
    EXPECT_EQ(sequence.elements[2], nullptr);
    EXPECT_EQ(sequence.loopEnd, 2);
    EXPECT_EQ(sequence.repeatCount, 3);
    EXPECT_EQ(sequence.loopBack, 7);
    EXPECT_EQ(SND_fn_rGetDurationSnd(&bank_[4]), 0x20000);

    ASSERT_EQ(FixUp(5, SND_C_RES_SWITCH, {{24, 2}, {28, 6}, {32, kNone}, {36, 1}}, {2, 10, 1, 20}), 1u);
    // Entries are pairs of id and key: resource 2 under key 10, resource 1 under key 20.
    const SndSwitch& switcher = bank_[5].switcher;
    ASSERT_EQ(switcher.elementCount, 2);
    EXPECT_EQ(switcher.elements[0].resource, &bank_[2]);
    EXPECT_EQ(switcher.elements[1].key, 20);
    EXPECT_EQ(switcher.switchIndex, 6);
    EXPECT_EQ(switcher.defaultKey, -1);
    EXPECT_EQ(switcher.dynamic, 1);

    ASSERT_EQ(
        FixUp(6, SND_C_RES_RANDOM, {{24, 2}, {28, 0x8000}, {32, 0}, {36, 1}}, {1, 0x10000, 1, 0, 2, 0x30000, 0, 1}),
        1u);
    const SndRandom& random = bank_[6].random;
    ASSERT_EQ(random.elementCount, 2);
    EXPECT_EQ(random.elements[1].resource, &bank_[2]);
    EXPECT_EQ(random.elements[1].weight, 0x30000);
    EXPECT_EQ(random.silenceProbability, 0x8000);
    EXPECT_EQ(random.shuffle, 1);
    // The play state is set up here as well: both picks start at -2, which no element index can
    // equal, and picksLeft starts at the element count.
    EXPECT_EQ(random.previousPick, -2);
    EXPECT_EQ(random.lastPick, -2);
    EXPECT_EQ(random.shuffleReset, 1);
    EXPECT_EQ(random.picksLeft, 2);

    // MultiTrack: two tracks {frequency, -, channels, -, -, frames}, its data in memory, looping.
    ASSERT_EQ(FixUp(3, SND_C_RES_MULTITRACK, {{24, 5}, {28, 2}, {36, 1}, {44, 0}, {92, 4096}, {96, 800}, {100, 200}},
                    {22050, 0, 1, 0, 0, 44100, 22050, 0, 2, 0, 0, 44100}),
              1u);
    const SndMultiTrack& multiTrack = bank_[3].multiTrack;
    EXPECT_EQ(multiTrack.channelId, 5);
    EXPECT_EQ(multiTrack.trackEntryCount, 2);
    EXPECT_EQ(multiTrack.block.sizeBytes, 800u);
    // The tracks have 1 and 2 channels, and the answer is 2, not their sum.
    EXPECT_EQ(SND_fn_lGetChannelCountSnd(&bank_[3]), 2);
    // No duration word is given; 44100 frames at 22050 per second make 2 seconds, or 0x20000 in
    // units of 1/65536.
    EXPECT_EQ(SND_fn_rGetDurationSnd(&bank_[3]), 0x20000);
    // Play mode 2 means looping and 1 means one-shot, as the container tests below also show.
    EXPECT_EQ(SND_fn_lGetPlayModeSnd(&bank_[3]), 2);
    std::uint32_t flags = 0;
    SND_fn_vGetRenderFlagsSnd(&bank_[3], &flags);
    EXPECT_EQ(flags, 4u);

    // MultiLayer: one layer {id, curves, curves offset, condition, sense, -, -} with one curve {target,
    // parameter, points, points offset, -, -} of two points {x, y}.
    ASSERT_EQ(
        FixUp(0, SND_C_RES_MULTILAYER, {{24, 1}}, {2, 1, 44, kNone, 0, 0, 0, 0, 3, 2, 68, 0, 0, 0, 0x10000, 100, 0}),
        1u);
    // Inner offsets count from the start of the block, filler included. The layer takes 7 words
    // from 16, so its curve begins at 44; the curve takes 6 words, so its points begin at 68.
    const SndMultiLayer& multiLayer = bank_[0].multiLayer;
    ASSERT_EQ(multiLayer.layerCount, 1);
    EXPECT_EQ(multiLayer.layers[0].resource, &bank_[2]);
    EXPECT_EQ(multiLayer.layers[0].conditionIndex, -1);
    ASSERT_EQ(multiLayer.layers[0].curveCount, 1);
    EXPECT_EQ(multiLayer.layers[0].curves[0].parameter, 3);
    ASSERT_EQ(multiLayer.layers[0].curves[0].pointCount, 2);
    EXPECT_EQ(multiLayer.layers[0].curves[0].points[1].x, 100);
    // The layer's child is record 2, which loops, and the container takes that over.
    EXPECT_EQ(SND_fn_lGetPlayModeSnd(&bank_[0]), 2);

    // Synth: one entry {key, modes offset, mode count, coefficients offset, count} whose arrays end exactly
    // at the block's end; its words by name; 2 channels at 84.
    ASSERT_EQ(FixUp(1, SND_C_RES_SYNTH, {{24, 22050}, {32, 1}, {48, 0x40400000}, {84, 2}, {88, 0xC1200000}, {92, 1}},
                    {9, 4, 1, 16, 5}),
              1u);
    // Floats are stored as bit patterns: 0x40400000 is 3.0 and 0xC1200000 is -10.0. The block is
    // 36 bytes, 16 of filler and 20 of entry. One mode of 12 bytes at 4 ends at 16, and five
    // coefficients of 4 bytes at 16 end at 36.
    const SndSynth& synth = bank_[1].synth;
    EXPECT_EQ(synth.frequency, 22050u);
    EXPECT_EQ(synth.is3D, 1);
    EXPECT_EQ(synth.maxSpeed, 3.0f);
    EXPECT_EQ(synth.scrapingLevel, -10.0f);
    ASSERT_EQ(synth.entryCount, 1);
    EXPECT_EQ(synth.entries[0].key, 9);
    // The arrays are not copied; the entry points straight into the block, which must outlive the
    // record's use of them.
    EXPECT_EQ(synth.entries[0].modes, block_.data() + 4);
    EXPECT_EQ(synth.entries[0].modeCount, 1u);
    EXPECT_EQ(synth.entries[0].coefficients, block_.data() + 16);
    EXPECT_EQ(synth.entries[0].coefficientCount, 5u);
    EXPECT_EQ(SND_fn_lGetChannelCountSnd(&bank_[1]), 2);
    // An empty coefficient array may start right at the block's end.
    ASSERT_EQ(FixUp(6, SND_C_RES_SYNTH, {{92, 1}}, {9, 4, 1, 36, 0}), 1u);
    EXPECT_EQ(bank_[6].synth.entries[0].coefficientCount, 0u);

    ASSERT_EQ(FixUp(7, SND_C_RES_SILENCE, {{24, 0x18000}}, {}), 1u);
    EXPECT_EQ(SND_fn_rGetDurationSnd(&bank_[7]), 0x18000);
    // The sequence's element past the bank's eight records was reported when it bound to null.
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, "ERROR: Cannot find block resource memory");
}

TEST_F(SndFixUpTest, WordsFromADamagedFileLeaveTheResourceUnloaded)
{
    struct Case
    {
        const char* what;
        std::int32_t type;
        std::vector<std::pair<std::size_t, std::uint32_t>> words;
        std::vector<std::uint32_t> entries;
        std::uint32_t arrayOffset;
    };
    // Several cases sit one step past a limit. Four sequence elements need 16 bytes where 12
    // follow the filler; two tracks need 12 words and get 11; six synth coefficients from 16 end
    // at 40 in a block of 36. Nine tracks come with their full 54 words, so the count itself is
    // refused. The wrapping cases aim at 32-bit products: 0x40000000 * 4 is 2^32, and 0x15555556 *
    // 12 is 2^32 + 8, so a narrow product would look small enough to fit.
    const Case cases[] = {
        {"sequence count past the block", SND_C_RES_SEQUENCE, {{40, 4}}, {1, 1, 1}, 16},
        {"huge sequence count", SND_C_RES_SEQUENCE, {{40, 0x40000000}}, {1}, 16},
        {"array offset past the block", SND_C_RES_SWITCH, {{24, 1}}, {1, 0}, 0xFFFFFFF0u},
        {"loop end past the elements", SND_C_RES_SEQUENCE, {{24, 1}, {28, 0}, {32, 2}, {40, 2}}, {1, 1}, 16},
        {"switch index 7", SND_C_RES_SWITCH, {{24, 1}, {28, 7}}, {1, 0}, 16},
        {"random entries cut", SND_C_RES_RANDOM, {{24, 2}}, {1, 0, 0, 0, 1}, 16},
        {"nine tracks", SND_C_RES_MULTITRACK, {{28, 9}}, std::vector<std::uint32_t>(54, 1), 16},
        {"track table cut", SND_C_RES_MULTITRACK, {{28, 2}}, std::vector<std::uint32_t>(11, 1), 16},
        {"condition 32", SND_C_RES_MULTILAYER, {{24, 1}}, {2, 0, 0, 32, 0, 0, 0}, 16},
        {"curve parameter 32", SND_C_RES_MULTILAYER, {{24, 1}}, {2, 1, 44, kNone, 0, 0, 0, 0, 32, 0, 0, 0, 0}, 16},
        {"points past the block", SND_C_RES_MULTILAYER, {{24, 1}}, {2, 1, 44, kNone, 0, 0, 0, 0, 3, 2, 68, 0, 0}, 16},
        {"curves past the block", SND_C_RES_MULTILAYER, {{24, 1}}, {2, 3, 44, kNone, 0, 0, 0}, 16},
        {"synth address past the block", SND_C_RES_SYNTH, {{92, 1}}, {9, 4, 0, 400, 0}, 16},
        {"synth table cut", SND_C_RES_SYNTH, {{92, 2}}, {9, 4, 0, 8, 0}, 16},
        {"synth modes past the block", SND_C_RES_SYNTH, {{92, 1}}, {9, 4, 3, 16, 5}, 16},
        {"synth coefficients past the block", SND_C_RES_SYNTH, {{92, 1}}, {9, 4, 1, 16, 6}, 16},
        {"synth mode count wraps", SND_C_RES_SYNTH, {{92, 1}}, {9, 4, 0x15555556, 16, 0}, 16},
        {"unknown type", 12, {}, {}, 16},
    };
    for (const Case& c : cases)
    {
        SND_ClearErrorReports();
        EXPECT_EQ(FixUp(4, c.type, c.words, c.entries, c.arrayOffset), 0u) << c.what;
        // One report per refusal: neither silence nor a second message for the same damage.
        EXPECT_EQ(SND_ErrorReportCount(), 1u) << c.what;
        // Record 4 serves every case, so it is released before the next fix-up writes over it.
        SND_ReleaseFixUp(&bank_[4]);
    }
}

TEST_F(SndFixUpTest, ThemesAreCheckedAtFixUp)
{
    namespace w = tvm_tools::theme_word;
    // Two records of a type that a theme does not accept, one loaded and one not, to show that the
    // type of a part is judged only once it is loaded.
    bank_[5] = SndResource{0x00000005, SND_C_RES_SWITCH, 0, 1, {}};
    bank_[6] = SndResource{0x00000006, SND_C_RES_SWITCH, 0, 0, {}};
    // Part entries {id, section start, section end, repeat, spare}.
    const auto part = [](std::uint32_t id, std::uint32_t start, std::uint32_t end) {
        return std::vector<std::uint32_t>{id, start, end, 0, 0};
    };
    const auto parts = [](std::initializer_list<std::vector<std::uint32_t>> list)
    {
        std::vector<std::uint32_t> words;
        for (const auto& entry : list)
        {
            words.insert(words.end(), entry.begin(), entry.end());
        }
        return words;
    };
    struct Case
    {
        const char* what;
        std::vector<std::uint32_t> entries;
        std::uint32_t start;
        std::uint32_t partCount;
        std::uint32_t extra;
        std::uint32_t repeat;
        std::uint32_t loaded;
        const char* report;
    };
    const char* partType = "\nTheme resource only accept TYPE_SAMPLE, TYPE_MULTITRACK or TYPE_SILENCE as a part.";
    // The flags of a part open and close sections. Both flags together make a section of one part,
    // which is accepted outside an open section and refused inside one. Sections may not nest,
    // stay open or close before they open, and the part count must agree with the entries. These
    // refusals leave no report. An extra part of the wrong type is reported, yet the theme still
    // loads. Two parts repeated 40000 times would need 80000 entries, which is refused although
    // the stored block is small.
    const Case cases[] = {
        {"no part", {}, 0, 0, kNone, 1, 0, "\nThe Theme have no part\n"},
        {"start index past the parts", parts({part(1, 0, 0), part(2, 0, 0)}), 2, 2, kNone, 1, 0, nullptr},
        {"count mismatch", parts({part(1, 0, 0), part(2, 0, 0)}), 0, 3, kNone, 1, 0, nullptr},
        {"a section opened twice", parts({part(1, 1, 0), part(2, 1, 0), part(1, 0, 1)}), 0, 3, kNone, 1, 0, nullptr},
        {"both flags outside a section", parts({part(1, 1, 1), part(2, 0, 0)}), 0, 2, kNone, 1, 1, nullptr},
        {"both flags inside a section", parts({part(1, 1, 0), part(2, 1, 1), part(1, 0, 1)}), 0, 3, kNone, 1, 0,
         nullptr},
        {"a section left open", parts({part(1, 0, 0), part(2, 1, 0)}), 0, 2, kNone, 1, 0, nullptr},
        {"a section closed first", parts({part(1, 0, 1), part(2, 1, 0)}), 0, 2, kNone, 1, 0, nullptr},
        {"an unloaded part is not checked", parts({part(6, 0, 0)}), 0, 1, kNone, 1, 1, nullptr},
        {"a loaded part of another type", parts({part(5, 0, 0)}), 0, 1, kNone, 1, 0, partType},
        {"an extra part of another type", parts({part(1, 0, 0), part(5, 0, 0)}), 0, 1, 20, 1, 1, partType},
        {"an extra part past the block", parts({part(1, 0, 0)}), 0, 1, 20, 1, 0,
         "Resource 4 from the group 0: extra part outside its block"},
        {"too many entries to build", parts({part(1, 0, 0), part(2, 0, 0)}), 0, 2, kNone, 40000, 0,
         "\nThe Theme has too many parts\n"},
    };
    for (const Case& c : cases)
    {
        SND_ClearErrorReports();
        // The extra offset counts from the start of the array: 20 is the end of one five-word
        // entry. With two entries written, the second is the extra part and the entry count stays
        // 1; with one written, the offset points at the block's end.
        const std::uint32_t entryCount =
            c.extra == 20 && c.entries.size() == 10 ? 1 : static_cast<std::uint32_t>(c.entries.size() / 5);
        EXPECT_EQ(FixUp(4, SND_C_RES_THEME,
                        {{w::kStartIndex, c.start},
                         {w::kPartCount, c.partCount},
                         {w::kRepeatCount, c.repeat},
                         {w::kEntryCount, entryCount},
                         {w::kExtraOffset, c.extra}},
                        c.entries),
                  c.loaded)
            << c.what;
        // The expected report is separate from the loaded result, since a theme can fail without a
        // report or load with one.
        ASSERT_EQ(SND_ErrorReportCount(), c.report != nullptr ? 1u : 0u) << c.what;
        if (c.report != nullptr)
        {
            EXPECT_EQ(SND_ErrorReport(0).text, c.report) << c.what;
        }
        SND_ReleaseFixUp(&bank_[4]);
    }
}

TEST_F(SndFixUpTest, AThemeTakesTheProjectsPairWhereItsTimeIsMinusOne)
{
    namespace w = tvm_tools::theme_word;
    ASSERT_EQ(FixUp(4, SND_C_RES_THEME,
                    {{w::kPartCount, 1},
                     {w::kEntryCount, 1},
                     {w::kExtraOffset, kNone},
                     {w::kRepeatCount, 2},
                     {w::kDuration, 0x50000},
                     {w::kFadeInTime, 0xFFFF0000u},
                     {w::kFadeInCurve, 3},
                     {w::kFadeOutTime, 0x20000},
                     {w::kFadeOutCurve, 4},
                     {w::kTrackMask, 0xF}},
                    {2, 0, 0, 0, 0}),
              1u);
    // The fade-in time 0xFFFF0000 is -1.0 in units of 1/65536 and asks for the project's default.
    // The pair is taken as a whole: the stored curve 3 gives way too, and both read 0 from this
    // default project. The fade-out time of 2.0 is ordinary, so it and its curve 4 stay.
    const SndTheme& t = bank_[4].theme;
    EXPECT_EQ(t.parts[0].resource, &bank_[2]);
    EXPECT_EQ(t.extraPart, nullptr);
    EXPECT_EQ(t.fadeInTime, 0);
    EXPECT_EQ(t.fadeInCurve, 0);
    EXPECT_EQ(t.fadeOutTime, 0x20000);
    EXPECT_EQ(t.fadeOutCurve, 4);
    EXPECT_EQ(t.trackMask, 0xF);
    // The theme is one-shot although its part, record 2, loops.
    EXPECT_EQ(SND_fn_lGetPlayModeSnd(&bank_[4]), 1);
    EXPECT_EQ(SND_fn_rGetDurationSnd(&bank_[4]), 0x50000);
}

TEST_F(SndFixUpTest, ContainersAnswerForTheirChildren)
{
    // No children: one-shot.
    ASSERT_EQ(FixUp(4, SND_C_RES_SWITCH, {{24, 0}}, {}), 1u);
    EXPECT_EQ(SND_fn_lGetPlayModeSnd(&bank_[4]), 1);
    ASSERT_EQ(FixUp(5, SND_C_RES_RANDOM, {{24, 2}}, {1, 0, 0, 0, 2, 0, 0, 0}), 1u);
    // One looping child among the two is enough to make the random container looping.
    EXPECT_EQ(SND_fn_lGetPlayModeSnd(&bank_[5]), 2);
    // An unloaded sample child: its flags say so, and the report names it.
    ASSERT_EQ(FixUp(6, SND_C_RES_SWITCH, {{24, 2}}, {1, 0, 3, 0}), 1u);
    bank_[1].sample.block.streamed = 0;
    SND_ClearErrorReports();
    std::uint32_t flags = 0;
    SND_fn_vGetRenderFlagsSnd(&bank_[6], &flags);
    // The loaded child is in memory and gives 4, as the MultiTrack in memory does above; the
    // unloaded child adds SND_C_NO_RENDER_FLAGS. The two are combined, so one missing child does
    // not hide the other's flags.
    EXPECT_EQ(flags, 4u | SND_C_NO_RENDER_FLAGS);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 20);
    EXPECT_EQ(SND_ErrorReport(0).text, "The resource 3 is not currently loaded in the project");
    // A sequence that holds itself (a damaged bank) still answers.
    ASSERT_EQ(FixUp(7, SND_C_RES_SEQUENCE, {{40, 1}}, {7}), 1u);
    // The id resolves to the record being fixed up, so the container becomes its own child and a
    // query that followed children without a stop would never return.
    EXPECT_EQ(bank_[7].sequence.elements[0], &bank_[7]);
    flags = 0;
    SND_fn_vGetRenderFlagsSnd(&bank_[7], &flags);
    EXPECT_EQ(flags, 0u);
    ASSERT_EQ(FixUp(6, SND_C_RES_RANDOM, {{24, 1}}, {6, 0, 0, 0}), 1u);
    // With no child but itself the play mode is 0, neither one-shot nor looping.
    EXPECT_EQ(SND_fn_lGetPlayModeSnd(&bank_[6]), 0);
}

TEST_F(SndFixUpTest, LoadingAContainerIsImmediateAndUnloadingFreesIt)
{
    // The array offset is 0 here, so the elements start at the first byte of the block and no
    // filler is needed.
    const std::vector<std::uint8_t> bytes = WriteSoundDescriptor(4, SND_C_RES_SEQUENCE, 0, 0, {{40, 2}});
    SndResDescriptor d;
    ASSERT_TRUE(SND_ReadDescriptor(bytes.data(), bytes.size(), &d));
    const std::vector<std::uint8_t> block = WriteSoundWords({1, 2});
    // A container has no sample data to wait for: the call returns 1 with the record already
    // loaded, and no poll is needed before its elements are read.
    EXPECT_EQ(SND_fn_bLoadResSnd(&d, &bank_[4], nullptr, 0, block.data(), block.size()), 1);
    EXPECT_EQ(bank_[4].loaded, 1u);
    EXPECT_EQ(bank_[4].sequence.elementCount, 2);
    SND_fn_vUnLoadResBinarySnd(&bank_[4]);
    // Unloading also clears the type and the element pointer, so the record can be filled again
    // and a second release finds nothing to free.
    EXPECT_EQ(bank_[4].loaded, 0u);
    EXPECT_EQ(bank_[4].type, 0);
    EXPECT_EQ(bank_[4].sequence.elements, nullptr);
    // Polling without a resource answers 0.
    EXPECT_EQ(SND_fn_lPollLoadResSnd(nullptr), 0);
}
} // namespace
