/*
 * Checks the loading of particle generators from binary blocks, and then copying, numbered
 * parameters and release. A test fills a ParticleGeneratorBlock, Load turns it into bytes and
 * passes them to the loader, and the resulting generator is compared with what the block's version
 * should give. DistinctBlock and ExpectFields work as a pair: the values written by the first are
 * repeated as literals in the second, so a change to one needs the same change in the other.
 * Loaded generators start without a holder, and tests either drop them or balance their own
 * retains and releases.
 */
#include "engine/display/partgen.h"

#include "engine/display/colour.h"
#include "engine/display/displayhooks.h"
#include "engine/display/partgenentries.h"
#include "engine/display/smalltypes.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tools/display/partgenwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace partgen_test
{
using namespace tvm_tools;

class PartGenLoadTest : public GobjFormTest
{
protected:
    void SetUp() override
    {
        GobjFormTest::SetUp();
        // The type table is set up before each test because Load asks for a generator by its type
        // number.
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_RegisterElementSetTypes();
    }

    static DISP_ParticleGenerator* Load(const ParticleGeneratorBlock& block, const TexForm& form = {})
    {
        const std::vector<std::uint8_t> body = ParticleGeneratorBody(block, form);
        auto* generator = reinterpret_cast<DISP_ParticleGenerator*>(
            LoadBody(DISP_TYPE_PARTICLE_GENERATOR, body, block.headerVersion));
        // Drops the object requests a block may have queued, so none carry over into the next
        // load. A test that wants to look at those requests has to call LoadBody itself.
        LOA_EmptyRequestRing();
        return generator;
    }
};

// Every field with a value of its own, so that a field read from the wrong place shows.
ParticleGeneratorBlock DistinctBlock(std::uint32_t headerVersion, std::uint32_t version, std::uint32_t flags2)
{
    ParticleGeneratorBlock b;
    b.headerVersion = headerVersion;
    b.version = version;
    b.maxParticles = 77;
    // Bit 15 is set on purpose: when version 9 sign-extends its 16 stored bits, 0x8041 becomes
    // 0xFFFF8041, which a plain zero extension would not give.
    b.flags = 0x00008041;
    b.flags2 = flags2;
    b.shape = 3;
    b.velocityMode = 2;
    b.offsetX = 1.5f;
    b.offsetZ = 2.5f;
    b.offsetY = 3.5f;
    b.floorSpin = 4.5f;
    b.ceilingSpin = 5.5f;
    b.spinDamping = 6.5f;
    b.extentA = 7.5f;
    b.extentB = 8.5f;
    b.extentC = 9.5f;
    b.baseRate = 10.5f;
    b.speedMin = 11.5f;
    b.speedMax = 12.5f;
    b.emitterVelocityScale = 13.5f;
    b.forceFactor = 14.5f;
    b.heightMax = 15.5f;
    b.stretchY = 16.5f;
    b.swirlPeriodMin = 17.5f;
    b.birthLifeMax = 18.5f;
    b.acceleration = {0.0f, 0.0f, -9.5f};
    b.deathGrowth = 19.5f;
    b.colours = {0x80402010, 0x40404040, 0x20202020, 0x10101010};
    b.alternateColours = {0x01010101, 0x02020202, 0x03030303, 0x04040404};
    b.spinMax = 20.5f;
    b.frameColumns = 4;
    b.frameRows = 2;
    // 70 x 4 = 280 is over 255, so the versions that count quarter ticks also exercise the cap.
    b.frameTicks = 70;
    b.spawnAtDeathCount = 21;
    b.spawnAtEndCount = 22;
    b.spawnAtEnd2Count = 23;
    b.extraRotations = {1, 2, 3, 4, 5, 6, 7, 24.5f};
    b.widthAxis = 5;
    b.heightAxis = 4;
    b.soundEvent = 7;
    b.auxByte = 9;
    b.extraParams = {1, 2, 3, 4, 5, 25.5f};
    b.extraVector = {0.0f, 26.5f, 0.0f};
    b.forceDamping = 27.5f;
    b.forceSpinDamping = 28.5f;
    b.swirlPeriodMax = 29.5f;
    b.forceParamA = 30.5f;
    b.forceParamB = 31.5f;
    b.minSpeedFactor = 0.75f;
    return b;
}

// Expected value of a field that was added in version first: Since(28, 29, 1.5f) is 0 and
// Since(29, 29, 1.5f) is 1.5. Fields with a default other than 0 cannot use it.
float Since(std::uint32_t v, std::uint32_t first, float value)
{
    return v >= first ? value : 0.0f;
}

void ExpectFields(const DISP_ParticleGenerator* g, std::uint32_t v, std::uint32_t flags2)
{
    const bool current = v >= 12;
    EXPECT_EQ(g->maxParticles, 77);
    EXPECT_EQ(g->entryCapacity, 1);
    // Version 9 stores 16 flag bits, sign-extended; blocks below 16 clamp edges (0x80000000).
    const std::uint32_t flags = v == 9 ? 0xFFFF8041 : 0x00008041;
    // For version 9 the top bit is already set by the sign extension, so the OR changes nothing
    // there; for versions 10 to 15 it turns 0x00008041 into 0x80008041.
    EXPECT_EQ(g->flags, v < 16 ? flags | 0x80000000 : flags);
    EXPECT_EQ(g->shape, 3);
    EXPECT_EQ(g->velocityMode, 2);
    EXPECT_EQ(g->offsetX, Since(v, 29, 1.5f));
    EXPECT_EQ(g->offsetZ, Since(v, 29, 2.5f));
    EXPECT_EQ(g->offsetY, 3.5f);
    EXPECT_EQ(g->floorSpin, Since(v, 30, 4.5f));
    EXPECT_EQ(g->spinDamping, Since(v, 30, 6.5f));
    EXPECT_EQ(g->extentC, 9.5f);
    EXPECT_EQ(g->baseRate, 10.5f);
    EXPECT_EQ(g->speedMax, 12.5f);
    EXPECT_EQ(g->emitterVelocityScale, Since(v, 26, 13.5f));
    EXPECT_EQ(g->forceFactor, Since(v, 27, 14.5f));
    EXPECT_EQ(g->heightMax, 15.5f);
    EXPECT_EQ(g->stretchY, Since(v, 31, 16.5f));
    EXPECT_EQ(g->swirlPeriodMin, Since(v, 32, 17.5f));
    EXPECT_EQ(g->birthLifeMax, 18.5f);
    EXPECT_EQ(g->acceleration.z, -9.5f);
    EXPECT_EQ(g->deathGrowth, 19.5f);
    EXPECT_EQ(g->spinMax, 20.5f);
    // Colours: one for all four before 11; halved below 13.
    const auto stored = [v](std::uint32_t colour) { return v < 13 ? DISP_ColorLerp(colour, 0, 0.5f) : colour; };
    const std::uint32_t birth = stored(0x80402010);
    // A literal check beside the computed one, since stored relies on DISP_ColorLerp itself: alpha
    // 0x80 halves to 0x3F, not 0x40.
    EXPECT_EQ(birth >> 24, v < 13 ? 0x3Fu : 0x80u) << "halved below 13";
    EXPECT_EQ(g->colourBirth, birth);
    EXPECT_EQ(g->colourMain, v <= 10 ? birth : stored(0x40404040));
    EXPECT_EQ(g->colourEnd, v <= 10 ? birth : stored(0x10101010));
    // The flag alone is not enough, because blocks below 20 load no F2 bits from the file; their
    // alternate colours stay 0 even when the block asks for them.
    const bool alternates = v >= 20 && (flags2 & 0x200000);
    EXPECT_EQ(g->colourMainAlt, alternates ? 0x02020202u : 0u);
    EXPECT_EQ(g->colourEndAlt, alternates ? 0x04040404u : 0u);
    EXPECT_EQ(g->frameColumns, current ? 4 : 0);
    EXPECT_EQ(g->frameRows, current ? 2 : 0);
    // The tick byte of blocks up to 20 counts quarter ticks: x 4, capped at 255.
    EXPECT_EQ(g->frameTicks, !current ? 0 : (v <= 20 ? 255 : 70));
    EXPECT_EQ(g->spawnAtEndCount, current ? 22 : 0);
    EXPECT_EQ(g->spawnAtEnd2Count, v >= 16 ? 23 : 0);
    EXPECT_EQ(g->extraRotations[7], Since(v, 15, 24.5f));
    EXPECT_EQ(g->widthAxis, v >= 17 ? 5 : 0);
    EXPECT_EQ(g->heightAxis, v >= 17 ? 4 : 0);
    // A missing sound event loads as -1, unlike the fields around it, whose default is 0.
    EXPECT_EQ(g->soundEvent, v >= 18 ? 7 : -1);
    EXPECT_EQ(g->auxByte, v >= 22 ? 9 : 0);
    EXPECT_EQ(g->extraParams[4], Since(v, 22, 5.0f));
    EXPECT_EQ(g->extraParams[5], Since(v, 23, 25.5f));
    EXPECT_EQ(g->extraVector.y, Since(v, 22, 26.5f));
    EXPECT_EQ(g->forceDamping, Since(v, 24, 27.5f));
    EXPECT_EQ(g->swirlPeriodMax, Since(v, 24, 29.5f));
    EXPECT_EQ(g->forceParamB, Since(v, 25, 31.5f));
    // minSpeedFactor is stored only with F2 0x800; otherwise 0.5 and the bit is added.
    const bool hasMinSpeed = v >= 20 && (flags2 & 0x800);
    EXPECT_EQ(g->minSpeedFactor, hasMinSpeed ? 0.75f : 0.5f);
    EXPECT_TRUE(g->flags2 & 0x800);
    // Bit 0x800 is masked out on both sides because it ends up set whether or not the block had
    // it. The remaining bits must match the block from version 20 on and be 0 before.
    EXPECT_EQ(g->flags2 & ~0x800u, v >= 20 ? flags2 & ~0x800u : 0u);
}

TEST_F(PartGenLoadTest, EveryVersionReadsOrDefaultsItsFields)
{
    for (const TexForm& form : {TexForm{false, false}, TexForm{false, true}})
    {
        UseForm(form);
        // Version 9 is the first whose fields are read beyond the opening words. Versions 9 to 20
        // run under one header and 21 to 32 under two, which makes 36 loads for each form and
        // flags2 value, 144 in all.
        for (std::uint32_t v = 9; v <= 32; ++v)
        {
            for (const std::uint32_t flags2 : {0u, 0x200000u | 0x800u})
            {
                // The version in the body under header versions below 21, else in the header.
                std::vector<std::uint32_t> headers = {0};
                if (v >= 21)
                {
                    headers.push_back(v);
                }
                for (const std::uint32_t header : headers)
                {
                    // ExpectFields reports failures at its own lines, so the trace is what tells
                    // which of the combinations failed.
                    SCOPED_TRACE("version " + std::to_string(v) + " header " + std::to_string(header) +
                                 (form.bigEndian ? " big-endian" : "") + " flags2 " + std::to_string(flags2));
                    DISP_ParticleGenerator* g = Load(DistinctBlock(header, v, flags2), form);
                    ASSERT_NE(g, nullptr);
                    ExpectFields(g, v, flags2);
                    Drop(&g->header);
                }
            }
        }
    }
}

TEST_F(PartGenLoadTest, ClosingRulesOnParticleCountAndFlags)
{
    struct Row
    {
        std::int32_t maxParticles;
        std::uint32_t flags2;
        std::int32_t expectedMax;
        std::uint32_t expectedFlags;
    };
    // 500 is kept but 600 becomes 32, so a count that is too large falls back to a small one and
    // is not clamped to the limit. The last two rows change only F2 and show its effect on F1:
    // 0x10 leaves out bit 0x40, and 0x20 keeps it and adds 0x2000000.
    const Row rows[] = {
        {600, 0, 32, 0x40},
        {500, 0, 500, 0x40},
        {0, 0, 0, 0x40},
        // A negative count is no count at all.
        {-5, 0, 0, 0x40},
        // Loaded disabled; F2 0x20 sets F1 0x2000000.
        {10, 0x10, 10, 0},
        {10, 0x20, 10, 0x2000040},
    };
    for (const Row& row : rows)
    {
        ParticleGeneratorBlock block;
        block.maxParticles = row.maxParticles;
        block.flags2 = row.flags2;
        DISP_ParticleGenerator* g = Load(block);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->maxParticles, row.expectedMax) << row.maxParticles;
        EXPECT_EQ(g->flags, row.expectedFlags) << row.flags2;
        Drop(&g->header);
    }
}

TEST_F(PartGenLoadTest, BelowVersionNineOnlyTheFirstWordsAreRead)
{
    ParticleGeneratorBlock block;
    // A header version below 21 leaves the choice to the version in the body, so this block counts
    // as version 8. It still loads, with the same defaults for sound event and minimum speed
    // factor that later versions use when those are not stored.
    block.headerVersion = 3;
    block.version = 8;
    DISP_ParticleGenerator* g = Load(block);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->maxParticles, 100);
    EXPECT_EQ(g->soundEvent, -1);
    EXPECT_EQ(g->minSpeedFactor, 0.5f);
    Drop(&g->header);
}

TEST_F(PartGenLoadTest, TruncatedBlocksAreRefusedAndQueueNothing)
{
    ParticleGeneratorBlock block = DistinctBlock(32, 32, 0x200000 | 0x800);
    // The block names three other objects, so a loader that queued a request before it had checked
    // the whole length would be caught below.
    block.meshSource = 0x11000001;
    block.spawnAtEnd = 0x11000002;
    block.referenceObject = 0x11000003;
    const std::vector<std::uint8_t> whole = ParticleGeneratorBody(block, {});
    DISP_SetGameObjectLoader([](std::uint32_t) -> void* { return nullptr; });
    // Tries every shorter length, from an empty body to one byte short of the whole, so a missing
    // length check at any field shows up.
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(LoadBody(DISP_TYPE_PARTICLE_GENERATOR, cut, 32), nullptr) << size;
        EXPECT_EQ(LOA_GetResolvingKey(), 0xFFFFFFFFu) << "no request after a refused block, size " << size;
    }
    EXPECT_FALSE(TakeDisplayOutput().empty());
    // LoadBody is called directly because Load empties the request ring before it returns, and the
    // queued requests could then no longer be seen.
    DISP_GraphicObject* g = LoadBody(DISP_TYPE_PARTICLE_GENERATOR, whole, 32);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(LOA_GetResolvingKey(), 0xFFFFFFFFu) << "the whole block queues its objects";
    LOA_EmptyRequestRing();
    // The stub loader is removed again so that it does not stay in place for later tests.
    DISP_SetGameObjectLoader(nullptr);
    Drop(g);
}

TEST_F(PartGenLoadTest, CloneCopiesEverythingButTheCount)
{
    DISP_ParticleGenerator* g = Load(DistinctBlock(32, 32, 0));
    ASSERT_NE(g, nullptr);
    // Two holders give the source a count of 2. Without them both counts would be 0, and a copied
    // count would go unnoticed.
    DISP_RetainGraphicObject(&g->header);
    DISP_RetainGraphicObject(&g->header);
    auto* copy = reinterpret_cast<DISP_ParticleGenerator*>(g->header.type->Copy(&g->header));
    EXPECT_EQ(copy->header.referenceCount, 0);
    EXPECT_EQ(copy->forceParamB, g->forceParamB);
    EXPECT_EQ(copy->colourBirth, g->colourBirth);
    EXPECT_NE(copy, g);
    Drop(&copy->header);
    DISP_ReleaseGraphicObject(&g->header);
    DISP_ReleaseGraphicObject(&g->header);
}

TEST_F(PartGenLoadTest, ParameterNumbers)
{
    DISP_ParticleGenerator* g = Load(DistinctBlock(32, 32, 0));
    ASSERT_NE(g, nullptr);
    float value = -1.0f;
    // 0-30 both ways, each its own field.
    for (std::int32_t n = 0; n <= 30; ++n)
    {
        EXPECT_TRUE(DISP_PartGen_SetParam(g, n, 1000.0f + static_cast<float>(n))) << n;
    }
    // Reading starts only after all 31 writes. If numbers 3 and 7 shared a field, the later write
    // would win and number 3 would read back as 1007.
    for (std::int32_t n = 0; n <= 30; ++n)
    {
        ASSERT_TRUE(DISP_PartGen_GetParam(g, n, &value)) << n;
        EXPECT_EQ(value, 1000.0f + static_cast<float>(n)) << n;
    }
    // The round trip shows that the fields are distinct but not which ones they are, so the first
    // number, 21 and the last are tied to named fields.
    EXPECT_EQ(g->offsetY, 1000.0f);
    EXPECT_EQ(g->acceleration.z, 1021.0f);
    EXPECT_EQ(g->spinMax, 1030.0f);
    // 31-34 written only.
    EXPECT_TRUE(DISP_PartGen_SetParam(g, 31, 12.0f));
    EXPECT_EQ(g->rate, 12.0f);
    EXPECT_TRUE(DISP_PartGen_SetParam(g, 32, 7.9f));
    // The float is cut to a whole number, not rounded: 7.9 gives 7.
    EXPECT_EQ(g->auxByte, 7);
    EXPECT_TRUE(DISP_PartGen_SetParam(g, 34, 3.0f));
    EXPECT_EQ(g->extraParams[1], 3.0f);
    for (const std::int32_t n : {31, 34, 35, -1})
    {
        EXPECT_FALSE(DISP_PartGen_GetParam(g, n, &value)) << n;
        // A refused read also sets the output to 0. The first pass proves it, since value still
        // holds 1030 from the loop above.
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_FALSE(DISP_PartGen_SetParam(g, 35, 1.0f));
    EXPECT_FALSE(DISP_PartGen_SetParam(g, -1, 1.0f));
    Drop(&g->header);
}

TEST_F(PartGenLoadTest, ReleaseIgnoresOtherTypesAndFreesAtTheLastHolder)
{
    DISP_GraphicObject other;
    DISP_InitObjectHeader(&other, DISP_TYPE_MARKER);
    other.referenceCount = 1;
    // The marker has one holder, so a release that did not check the type would take its count to
    // 0. It lives on the stack and must not be freed.
    DISP_PartGen_Release(&other);
    EXPECT_EQ(other.referenceCount, 1);
    DISP_ParticleGenerator* g = Load(ParticleGeneratorBlock{});
    ASSERT_NE(g, nullptr);
    DISP_RetainGraphicObject(&g->header);
    DISP_RetainGraphicObject(&g->header);
    DISP_ReleaseGraphicObject(&g->header);
    // The count goes from 0 to 2 and back to 1, so the generator must still be readable here. The
    // next release is the last one, and g must not be used after it.
    EXPECT_EQ(g->header.referenceCount, 1);
    DISP_ReleaseGraphicObject(&g->header);
}

} // namespace partgen_test
