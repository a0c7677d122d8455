/*
 * Loads game objects from archives made for each test and checks what OBJ_LoadGameObject builds,
 * drops or refuses. A GaoDesc describes an object, WriteGao turns it into bytes in direct or
 * streamed form, and Load reads them back and resolves the keys they hold. Hand-written bytes
 * check the writer itself, and tables of cases pin down how versions and single bits change the
 * result. Blocks that must be refused are loaded under an AllocBalance after a first load, so that
 * a refusal has to leave no memory behind. Where a key is loaded again in the other form,
 * LOA_ResetMaps comes first, so that the map doesn't answer with the earlier object.
 */
#include "engine/ai/aiinstance.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objload.h"
#include "engine/world/objparts.h"
#include "tests/engine/world/load_fixture.h"
#include "tests/support/alloc_balance.h"

#include <bit>
#include <cstring>

using namespace tvm_tools;

namespace objload_test
{
constexpr std::uint32_t kObject = 0x01000001;
constexpr std::uint32_t kFather = 0x01000002;
constexpr std::uint32_t kSecond = 0x01000003;
constexpr std::uint32_t kGraphic = 0x02000001;
constexpr std::uint32_t kMaterial = 0x02000002;
constexpr std::uint32_t kExtraGraphic = 0x02000003;

// The identity bits choose the parts a block holds: 0x1000 the base data, 0x4000 the visual,
// 0x2000 the extended part, 0x400000 the link to a father. Visual and father hang on the base
// data, so both constants carry 0x1000 too.
constexpr std::uint32_t kVisualObject = 0x1000 | 0x4000;
constexpr std::uint32_t kAttached = 0x1000 | 0x400000;

OBJ_GameObject* AsObject(void* p)
{
    return static_cast<OBJ_GameObject*>(p);
}

void Remove(void* object)
{
    OBJ_GameObject_Remove(AsObject(object), 0);
}

// An object with a visual, a father and an extended part with most of its fields.
GaoDesc FullObject()
{
    GaoDesc d;
    d.identity = kVisualObject | kAttached | 0x2000 | 0x40 | 0x40000 | 0x20000000 | 0x10 | 0x80000 | 0x10000;
    d.secondMask = 0x0000FF80;
    d.thirdFlags = 0x10;
    d.fadeLevel = 9;
    d.byteA = 4;
    d.byteB = 5;
    d.stateByte = 0x4;
    d.matrix = Translation(1, 2, 3);
    d.volume = {Vec3{-1, -1, -1}, Vec3{1, 1, 1}, Vec3{-2, -2, -2}, Vec3{2, 2, 2}};
    d.visual.graphicKey = kGraphic;
    d.visual.materialKey = kMaterial;
    d.visual.flags = 0x00100400;
    d.visual.byte0 = 0xFF;
    d.visual.byte1 = 7;
    d.visual.options = 14;
    d.visual.indices = {5, 6, 7};
    d.visual.paddingWord = 1;
    d.visual.resourceKey = 0x05000001;
    d.visual.elementSetSizes = {2, 0};
    d.fatherKey = kFather;
    d.local = Translation(0, 0, 1);
    d.extended.word = 33;
    d.extended.discarded = 44;
    d.extended.bits = 0x1234;
    d.extended.flags = 0xF;
    d.extended.partRecord = {16, 0x07000001, 3, 4, std::bit_cast<std::uint32_t>(1.5f), 0};
    d.extended.graphicObjectKey = kExtraGraphic;
    d.extended.custom.integers = {1, 2, 3};
    d.extended.custom.floats = {0.5f, 2.5f};
    d.extended.custom.objects = {kFather, 0};
    d.extended.custom.items = {0, 0x07000009};
    d.extended.custom.flags = 1;
    d.extended.custom.initialFlags = 6;
    d.extended.custom.integer3 = -4;
    // An inert record with a foreign tag (4 bytes), and a two-bone record dropped by its target mask.
    d.extended.modifiers = {{16, 0, 0, TypedBlock(InertBlock{0x101}, WriteInertBlock), {}},
                            {25, 0x20000000, 0xF0, TypedBlock(IkBlock{1, 1.0f}, WriteIkBlock), {}}};
    d.extended.followedKey = kFather;
    return d;
}

GaoDesc PlainObject()
{
    GaoDesc d;
    d.identity = kVisualObject;
    d.matrix = Translation(4, 0, 0);
    return d;
}

GaoDesc FatherObject()
{
    GaoDesc d;
    d.identity = 0x1000;
    d.matrix = Translation(0, 0, 9);
    return d;
}

// The archive of an object, its father and its display types, in both forms, with the object's bin.
WorldArchive ObjectArchive(const GaoDesc& object, const Overrides& overrides = {})
{
    WorldArchive archive;
    // The overrides go into both forms of this object and nowhere else, so a damaged field reaches
    // either reader while the father and the display types stay whole.
    archive.Add(kObject, WriteGao(object, Form::Direct, overrides), WriteGao(object, Form::Streamed, overrides));
    archive.Add(kFather, WriteGao(FatherObject(), Form::Direct), WriteGao(FatherObject(), Form::Streamed));
    archive.Add(kGraphic, WriteDisplayType(1));
    archive.Add(kMaterial, WriteDisplayType(4));
    archive.Add(kExtraGraphic, WriteDisplayType(2));
    archive.AddWorldBin(kObject);
    return archive;
}

// Keeps the objects that a test must give back. LoadObject records what it returns, but a father,
// target or bone owner loaded through a key is not recorded, so the test adds it, and just once
// however many references share it, since TearDown removes each entry.
class ObjLoadTest : public LoadTest
{
protected:
    void TearDown() override
    {
        for (void* object : m_loaded)
        {
            Remove(object);
        }
        LoadTest::TearDown();
    }
    OBJ_GameObject* LoadObject(std::uint32_t key, bool speed)
    {
        void* object = Load(key, OBJ_LoadGameObject, speed);
        if (object)
        {
            m_loaded.push_back(object);
        }
        return AsObject(object);
    }
    std::vector<void*> m_loaded;
};

// The hand-written anchor: a version-11 block with a visual, a father and an extended part.
struct AnchorBytes
{
    std::vector<std::uint8_t> bytes;
    void U32(std::uint32_t v)
    {
        // Low byte first, so 0x407000 becomes 00 70 40 00 on any host.
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void U16(std::uint16_t v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void F(float f) { U32(std::bit_cast<std::uint32_t>(f)); }
    // Writes the 68 bytes of a matrix: sixteen floats, with x first in the fourth row, and a
    // closing word that is 2 when there is a translation and 0 when there is none.
    void Identity(float x)
    {
        for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, x, 0.f, 0.f, 1.f})
        {
            F(f);
        }
        U32(x != 0 ? 2 : 0);
    }
};

// Spells out the block without the writer, so that a mistake in WriteGao can't hide in both the
// input and the expected result. The streamed form leaves out 2 + 4 + 4 + 16 + 20 + 2 = 48 bytes
// and adds one word of its own, which makes it 44 bytes shorter. The order of the calls is the
// layout itself.
std::vector<std::uint8_t> AnchorGao(bool streamed)
{
    AnchorBytes b;
    b.bytes = {'.', 'g', 'a', 'o'};
    b.U32(11);
    b.U32(0);
    b.U32(0x407000); // base data, visual, extended part, attached
    b.U32(2);
    b.U8('a');
    b.U8('b');
    b.U32(0x100); // second flag mask
    b.U8(0x00);   // third flags
    b.U8(0);      // byte stored as 16
    if (!streamed)
    {
        b.U16(0);
    }
    b.U8(3);
    b.U8(255);
    b.U8(1);
    b.U8(0x8);
    b.Identity(5.0f);
    if (!streamed)
    {
        b.U32(0);
    }
    for (float f : {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f})
    {
        b.F(f);
    }
    // Visual: no graphic object or material, flags, two bytes, options, one index.
    b.U32(0xFFFFFFFF);
    b.U32(0xFFFFFFFF);
    b.U32(0x400);
    b.U8(0x20);
    b.U8(2);
    b.U32(0xFF);
    b.U32(1);
    b.U32(42);
    if (!streamed)
    {
        b.U32(0);
    }
    b.U32(0);
    b.U32(0xFFFFFFFF); // no shared resource
    b.U32(0xFFFFFFFF);
    b.U32(0xFFFFFFFF);
    if (!streamed)
    {
        for (int i = 0; i < 4; ++i)
        {
            b.U32(0);
        }
    }
    else
    {
        b.U32(0); // the prebuilt vertex-buffer block: first word 0, no buffer
    }
    // Hierarchy.
    b.U32(kFather);
    b.Identity(0.0f);
    // Extended part.
    b.U32(0);
    b.U32(0);
    b.U32(77);
    b.U32(5);
    if (!streamed)
    {
        for (int i = 0; i < 5; ++i)
        {
            b.U32(0);
        }
    }
    b.U16(0x0101);
    if (!streamed)
    {
        b.U16(0);
    }
    b.U8(50);
    b.U8(6);
    b.U16(0x000B);
    return b.bytes;
}

// Must describe exactly the block in AnchorGao: a value changed in one has to be changed in the
// other, or the byte comparisons at the top of the next test fail.
GaoDesc AnchorDesc()
{
    GaoDesc d;
    d.identity = 0x407000;
    d.name = "ab";
    d.secondMask = 0x100;
    d.byte16 = 0;
    d.fadeLevel = 3;
    d.byteA = 255;
    d.byteB = 1;
    d.stateByte = 0x8;
    d.matrix = Translation(5, 0, 0);
    d.volume = {Vec3{-1, -1, -1}, Vec3{1, 1, 1}};
    d.visual.flags = 0x400;
    d.visual.byte0 = 0x20;
    d.visual.byte1 = 2;
    d.visual.options = 0xFF;
    d.visual.indices = {42};
    d.fatherKey = kFather;
    d.local = Matrix68{};
    d.extended.word = 77;
    d.extended.discarded = 5;
    d.extended.bits = 0x0101;
    d.extended.aiState = 50;
    d.extended.byte = 6;
    d.extended.flags = 0x000B;
    return d;
}

TEST_F(ObjLoadTest, AnchorBlockIsWrittenByteForByteAndLoadsInBothForms)
{
    EXPECT_EQ(WriteGao(AnchorDesc(), Form::Direct).bytes, AnchorGao(false));
    EXPECT_EQ(WriteGao(AnchorDesc(), Form::Streamed).bytes, AnchorGao(true));

    WrittenItem direct{AnchorGao(false), {}, {kFather}};
    WrittenItem streamed{AnchorGao(true), {}, {kFather}};
    WorldArchive archive = SingleItem(kObject, direct, streamed);
    archive.Add(kFather, WriteGao(FatherObject(), Form::Direct), WriteGao(FatherObject(), Form::Streamed));
    ASSERT_TRUE(Open(archive));
    std::string forms[2];
    for (bool speed : {false, true})
    {
        OBJ_GameObject* object = LoadObject(kObject, speed);
        ASSERT_NE(object, nullptr);
        // Some bytes change on loading: here 0 becomes 16, 255 becomes 0 and state 0x8 becomes
        // 0x0A.
        EXPECT_EQ(object->byte16, 16);
        EXPECT_EQ(object->byteA, 0);
        EXPECT_EQ(object->stateBits, 0x0A);
        EXPECT_EQ(object->base->visual->flags, 0x400u);
        // Bit 0x20 is cleared, which is the whole of this byte; in the version test 0x7F turns
        // into 0x5F the same way.
        EXPECT_EQ(object->base->visual->bytes[0], 0x00);
        EXPECT_EQ(object->base->visual->order, 0);
        // A lone index lands in slot 1, not 0. With the two indices {1, 2}, slot 0 holds the 2, as
        // AnimationPartAndBoneLinks checks.
        EXPECT_EQ(object->base->visual->colourArray[1], 42u);
        ASSERT_NE(object->base->hierarchy->father, nullptr);
        EXPECT_EQ(object->base->hierarchy->father, object->base->hierarchy->initialFather);
        EXPECT_EQ(object->extended->word, 77u);
        EXPECT_EQ(object->extended->wordZero, 0u);
        EXPECT_EQ(object->extended->extendedFlags, 0x3); // 0x8 always cleared
        forms[speed] = Describe(object);
        // The father came in by key, so LoadObject hasn't recorded it. Resetting the maps then
        // makes the second pass build a new object and a new father instead of finding these.
        m_loaded.push_back(object->base->hierarchy->father);
        LOA_ResetMaps();
    }
    EXPECT_EQ(forms[0], forms[1]);
}

TEST_F(ObjLoadTest, VersionMatrixOfOneVisualDescription)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t flags; // visual flags after loading
        // Comes from the block from version 3 on, with bit 0x20 cleared: 0x7F gives 0x5F. Versions
        // 1 and 2 give 0.
        std::uint8_t byte0;
        // Stays 0 up to version 4 and is the written 9 from version 6; version 5 is not tried.
        std::uint8_t byte1;
    };
    // Visual flags 0x7FFFFFFF lose 0x100000 before 9, 0xC0200 before 10 and 0x400 before 11.
    const Case cases[] = {
        {1, 0x7FE3F9FF, 0, 0},    {2, 0x7FE3F9FF, 0, 0},     {3, 0x7FE3F9FF, 0x5F, 0},
        {4, 0x7FE3F9FF, 0x5F, 0}, {6, 0x7FE3F9FF, 0x5F, 9},  {7, 0x7FE3F9FF, 0x5F, 9},
        {9, 0x7FF3F9FF, 0x5F, 9}, {10, 0x7FFFFBFF, 0x5F, 9}, {11, 0x7FFFFFFF, 0x5F, 9},
    };
    WorldArchive archive;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        GaoDesc d = PlainObject();
        d.version = cases[i].version;
        // Version 9 shows the steps: 0x7FFFFFFF without 0xC0200 is 0x7FF3FDFF, and without 0x400
        // as well it is 0x7FF3F9FF.
        d.visual.flags = 0x7FFFFFFF;
        d.visual.byte0 = 0x7F;
        d.visual.byte1 = 9;
        d.visual.options = 3;
        d.visual.targets = {kFather, kFather};
        // Steps of 0x100 keep the keys clear of kFather, which is kObject + 1 and is in this
        // archive too.
        archive.Add(kObject + 0x100 * static_cast<std::uint32_t>(i), WriteGao(d, Form::Direct),
                    WriteGao(d, Form::Streamed));
    }
    archive.Add(kFather, WriteGao(FatherObject(), Form::Direct));
    ASSERT_TRUE(Open(archive));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].version);
        OBJ_GameObject* object = LoadObject(kObject + 0x100 * static_cast<std::uint32_t>(i), false);
        ASSERT_NE(object, nullptr);
        const OBJ_Visual* visual = object->base->visual;
        EXPECT_EQ(visual->flags, cases[i].flags);
        EXPECT_EQ(visual->bytes[0], cases[i].byte0);
        EXPECT_EQ(visual->bytes[1], cases[i].byte1);
        // Order 3 is expected for each version, so the options have to be read even from a version
        // 1 block.
        EXPECT_EQ(visual->order, 3);
        EXPECT_NE(visual->display.targets[0], nullptr);
        // Two references to one key give one object, which is why a single entry in m_loaded is
        // enough below.
        EXPECT_EQ(visual->display.targets[0], visual->display.targets[1]);
        const WrittenItem item = WriteGao(
            [&]
            {
                GaoDesc d = PlainObject();
                d.version = cases[i].version;
                return d;
            }(),
            Form::Direct);
        EXPECT_EQ(item.fields.count("name") == 1, true);
        if (cases[i].version < 2)
        {
            // Field gives the offset of the length word. Past its 4 bytes come the 6 of the
            // default name, and a version 1 block ends there.
            EXPECT_EQ(item.Field("name_length") + 4 + 6, item.bytes.size()); // the name is the last field
        }
        m_loaded.push_back(visual->display.targets[0]);
        LOA_ResetMaps();
    }
}

TEST_F(ObjLoadTest, OldOptionsSwitchFieldsOffAndChangeTheVisualFlags)
{
    struct Case
    {
        // Bits of an old options word, tried in version 3: 0x400 drops the first target, 0x800
        // turns the flags 0x70000000 into 0, 0x1000 adds 0x02C1A800 to them and 0x200 leaves out
        // the texture user. The last case, 0x2700, combines 0x2000, 0x400, 0x200 and 0x100.
        std::uint32_t options;
        std::uint32_t flags;
        bool firstTarget;
    };
    const Case cases[] = {
        {0x0000, 0x70000000, true},  {0x0100, 0x70000000, true}, {0x0200, 0x70000000, true},
        {0x0400, 0x70000000, false}, {0x0800, 0x00000000, true}, {0x1000, 0x72C1A800, true},
        {0x2700, 0x70000000, false},
    };
    WorldArchive archive;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        GaoDesc d = PlainObject();
        d.version = 3;
        d.visual.flags = 0x70000000;
        d.visual.options = cases[i].options;
        d.visual.targets = {kFather, kFather};
        d.visual.resourceKey = 0x05000002;
        d.visual.elementSetSizes = {1};
        archive.Add(kObject + 0x100 * static_cast<std::uint32_t>(i), WriteGao(d, Form::Direct));
    }
    archive.Add(kFather, WriteGao(FatherObject(), Form::Direct));
    ASSERT_TRUE(Open(archive));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].options);
        OBJ_GameObject* object = LoadObject(kObject + 0x100 * static_cast<std::uint32_t>(i), false);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->base->visual->flags, cases[i].flags);
        EXPECT_EQ(object->base->visual->display.targets[0] != nullptr, cases[i].firstTarget);
        EXPECT_EQ(object->base->visual->textureUser != nullptr, !(cases[i].options & 0x200));
        if (object->base->visual->display.targets[1])
        {
            m_loaded.push_back(object->base->visual->display.targets[1]);
        }
        LOA_ResetMaps();
    }
}

TEST_F(ObjLoadTest, DirectAndStreamedFormsGiveEqualObjects)
{
    GaoDesc d = FullObject();
    d.identity |= 0x200000;
    d.bones = {Translation(1, 0, 0), Translation(0, 1, 0)};
    ASSERT_TRUE(Open(ObjectArchive(d)));
    std::string forms[2];
    for (bool speed : {false, true})
    {
        OBJ_GameObject* object = LoadObject(kObject, speed);
        ASSERT_NE(object, nullptr);
        forms[speed] = Describe(object);
        m_loaded.push_back(object->base->hierarchy->father);
        LOA_ResetMaps();
    }
    EXPECT_EQ(forms[0], forms[1]);
    // Equal descriptions would prove little if the bones were missing from both, so their count is
    // looked for as well.
    EXPECT_NE(forms[0].find("bones 2"), std::string::npos);

    // The streamed form leaves out 2 + 4 + 20 + 2 bytes of the fixed parts, 64 per matrix bone and the
    // visual's padding: one word and its two followers, and four words of version 7 on.
    const std::size_t visualPadding = 3 * 4 + 4 * 4;
    const std::size_t extension = 4; // the streamed form's vertex-buffer block: its first word, 0
    // A count of sets, then for the sizes {2, 0} a count with two entries of 24 bytes and a count
    // alone: 60 bytes that the streamed form doesn't hold.
    const std::size_t elementSets = 4 + 4 + 2 * 24 + 4;
    // In numbers: 28 for the fixed parts, 128 for two bones, 28 of padding and 60 of element sets,
    // less the 4 bytes of the streamed form's own word, make 240.
    EXPECT_EQ(WriteGao(d, Form::Direct).bytes.size() - WriteGao(d, Form::Streamed).bytes.size(),
              2 + 4 + 20 + 2 + 64 * 2 + visualPadding + elementSets - extension);
}

TEST_F(ObjLoadTest, MatrixBonesAtTheEndOfTheStreamedForm)
{
    GaoDesc d;
    // With no visual and no extended part, the bones close the block. A streamed bone has 68 bytes
    // and lacks the further 64 of the direct form; a reader that wanted them would run past the
    // end.
    d.identity = 0x1000 | 0x200000;
    d.bones = {Translation(1, 2, 3)};
    ASSERT_TRUE(Open(ObjectArchive(d)));
    for (bool speed : {false, true})
    {
        OBJ_GameObject* object = LoadObject(kObject, speed);
        ASSERT_NE(object, nullptr) << speed;
        ASSERT_EQ(object->base->bones->count, 1u);
        EXPECT_EQ(static_cast<const MATH_Matrix*>(object->base->bones->entries)[0].m[3][2], 3.0f);
        LOA_ResetMaps();
    }
}

TEST_F(ObjLoadTest, ByteRules)
{
    struct Case
    {
        const char* what;
        // The written values come first and the expected ones after them. Of the state byte, 0x4
        // and 0x8 count, and each also sets the bit two places below: 0x4 gives 0x05, 0x8 gives
        // 0x0A, and 0xF3, which has neither, gives 0.
        std::uint8_t byte16, byteA, state;
        std::uint32_t options;
        std::uint8_t wantByte16, wantByteA, wantState;
        // Signed, because a written 14 loads as 14 - 16 = -2; 10 stays 10 and 0xFF gives 0.
        std::int8_t wantOrder;
    };
    const Case cases[] = {
        {"zero to 16", 0, 1, 0, 0, 16, 1, 0, 0},    {"255 to 0", 3, 255, 0, 0, 3, 0, 0, 0},
        {"order 0xFF", 3, 1, 0, 0xFF, 3, 1, 0, 0},  {"order 14", 3, 1, 0, 14, 3, 1, 0, -2},
        {"order 10", 3, 1, 0, 10, 3, 1, 0, 10},     {"state 0x4", 3, 1, 0x4, 0, 3, 1, 0x05, 0},
        {"state 0x8", 3, 1, 0x8, 0, 3, 1, 0x0A, 0}, {"state 0xF3", 3, 1, 0xF3, 0, 3, 1, 0x00, 0},
    };
    WorldArchive archive;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        GaoDesc d = PlainObject();
        d.byte16 = cases[i].byte16;
        d.byteA = cases[i].byteA;
        d.stateByte = cases[i].state;
        d.visual.options = cases[i].options;
        // These keys follow one another, so the second equals kFather. That works here because
        // none of these objects has a father.
        archive.Add(kObject + static_cast<std::uint32_t>(i), WriteGao(d, Form::Direct));
    }
    ASSERT_TRUE(Open(archive));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        OBJ_GameObject* object = LoadObject(kObject + static_cast<std::uint32_t>(i), false);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->byte16, cases[i].wantByte16);
        EXPECT_EQ(object->byteA, cases[i].wantByteA);
        EXPECT_EQ(object->stateBits, cases[i].wantState);
        EXPECT_EQ(object->base->visual->order, cases[i].wantOrder);
    }
}

TEST_F(ObjLoadTest, ExtendedFlagsPerVersionAndTheSecondFlags)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t mask;
        // Bit 0x8 is cleared in each case; version 6 also loses 0x1, and version 5 both 0x1 and
        // 0x2. From 0xFFFF that leaves 0xFFF7, 0xFFF6 and 0xFFF4.
        std::uint16_t wantFlags;
        // Some bits of the mask bring a second bit along: 0x100000 adds 0x20, 0x20000000 adds
        // 0x200000 and 0x40000000 adds 0x400000, while 0xAB80 passes as it is. 0x84000021
        // vanishes, so 0x20 can't be set straight from the block.
        std::uint32_t wantSecond;
        bool pairList;
    };
    const Case cases[] = {
        {5, 0, 0xFFF4, 0, false},
        {6, 0, 0xFFF6, 0, false},
        {8, 0, 0xFFF7, 0, false},
        {11, 0x100000, 0xFFF7, 0x100020, true},
        {11, 0x20000000, 0xFFF7, 0x20200000, false},
        {11, 0x40000000 | 0xAB00 | 0x80, 0xFFF7, 0x40400000 | 0xAB00 | 0x80, false},
        {11, 0x84000021, 0xFFF7, 0, false},
    };
    WorldArchive archive;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        GaoDesc d;
        d.version = cases[i].version;
        d.identity = 0x2000;
        d.secondMask = cases[i].mask;
        d.extended.flags = 0xFFFF;
        archive.Add(kObject + static_cast<std::uint32_t>(i), WriteGao(d, Form::Direct));
    }
    ASSERT_TRUE(Open(archive));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        OBJ_GameObject* object = LoadObject(kObject + static_cast<std::uint32_t>(i), false);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->extended->extendedFlags, cases[i].wantFlags);
        EXPECT_EQ(object->secondFlags, cases[i].wantSecond);
        EXPECT_EQ(object->extended->collision && object->extended->collision->pairs, cases[i].pairList);
    }
}

TEST_F(ObjLoadTest, ReferencesResolveOnceAndMissingDisplayKeysStayNull)
{
    GaoDesc child = PlainObject();
    child.identity |= kAttached | 0x2000 | 0x40;
    child.fatherKey = kFather;
    child.visual.graphicKey = 0x02000099; // not in the archive
    child.visual.materialKey = kMaterial;
    child.extended.custom.objects = {kFather, 0x01000077};
    child.extended.custom.items = {0, 0xFFFFFFFF};
    // Same keys, other place: the two objects show that one father and one material serve both.
    GaoDesc second = child;
    second.matrix = Translation(7, 0, 0);
    WorldArchive archive;
    archive.Add(kObject, WriteGao(child, Form::Direct));
    archive.Add(kSecond, WriteGao(second, Form::Direct));
    archive.Add(kFather, WriteGao(FatherObject(), Form::Direct));
    archive.Add(kMaterial, WriteDisplayType(4));
    archive.Add(0x09000001, WriteKeyList({kObject, kSecond}, Form::Direct));
    ASSERT_TRUE(Open(archive));

    auto* table = static_cast<LST_ObjectTable*>(Load(0x09000001, LST_LoadObjectTable, false));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count, 2u);
    OBJ_GameObject* a = table->objects[0];
    OBJ_GameObject* b = table->objects[1];
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // These two came through the table loader, not LoadObject, so they are recorded by hand, and
    // their shared father is added once.
    m_loaded = {a, b};
    OBJ_GameObject* father = a->base->hierarchy->father;
    ASSERT_NE(father, nullptr);
    m_loaded.push_back(father);
    // One key fills both the father and the initial father, and both objects name it, so four
    // pointers must lead to one object.
    EXPECT_EQ(a->base->hierarchy->initialFather, father);
    EXPECT_EQ(b->base->hierarchy->father, father);
    EXPECT_EQ(b->base->hierarchy->initialFather, father);
    EXPECT_EQ(a->base->visual->graphicObject, nullptr);
    ASSERT_NE(a->base->visual->material, nullptr);
    EXPECT_EQ(a->base->visual->material, b->base->visual->material);
    // Custom object references stay keys and are not turned into pointers, so even 0x01000077,
    // which is not in the archive, is kept.
    EXPECT_EQ(a->extended->customData->objects[0], kFather);
    EXPECT_EQ(a->extended->customData->objects[1], 0x01000077u);
    EXPECT_EQ(a->extended->customData->items[1], 0xFFFFFFFFu);
    // Both visuals share one loaded material: count both uses before the objects go.
    DISP_RetainGraphicObject(a->base->visual->material);
    DISP_RetainGraphicObject(a->base->visual->material);
    LST_FreeObjectTable(table);
}

TEST_F(ObjLoadTest, AnimatedVisualBlocksAreRefused)
{
    GaoDesc d = PlainObject();
    // 0x2 asks for the animation part. Together with the visual of PlainObject the block is
    // refused, while the next test loads 0x2 without a visual.
    d.identity |= 0x2;
    ASSERT_TRUE(Open(ObjectArchive(d)));
    EXPECT_EQ(LoadObject(kObject, false), nullptr); // the read buffer is made by the first read
    AllocBalance balance;
    EXPECT_EQ(LoadObject(kObject, false), nullptr);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(ObjLoadTest, AnimationPartAndBoneLinks)
{
    GaoDesc d;
    // 0x1000000 makes the bones links to bones of other objects; with 0x200000 alone they are
    // matrices, as in the tests above.
    d.identity = 0x1000 | 0x2 | 0x200000 | 0x1000000;
    d.animation.defaultAnimationKey = 0x0A000001;
    d.animation.channelTableKey = 0x0A000002;
    d.animation.skeletonKey = 0x0A000003;
    VisualDesc channel;
    channel.indices = {1, 2};
    d.animation.channelVisuals = {std::nullopt, channel};
    // 0xFFFFFFFF is the key for no object, so the second link loads with a null owner and the
    // object is still accepted.
    d.boneLinks = {{kFather, 3}, {0xFFFFFFFF, 4}};
    ASSERT_TRUE(Open(ObjectArchive(d)));
    std::string forms[2];
    for (bool speed : {false, true})
    {
        OBJ_GameObject* object = LoadObject(kObject, speed);
        ASSERT_NE(object, nullptr);
        const ANI_AnimData* a = object->base->animation;
        EXPECT_EQ(a->defaultAnimationKey, 0x0A000001u);
        EXPECT_EQ(a->skeletonKey, 0x0A000003u);
        ASSERT_EQ(a->channelVisualCount, 2u);
        EXPECT_EQ(a->channelVisuals[0], nullptr);
        ASSERT_NE(a->channelVisuals[1], nullptr);
        EXPECT_EQ(a->channelVisuals[1]->colourArray[0], 2u);
        const auto* links = static_cast<const OBJ_BoneLink*>(object->base->bones->entries);
        ASSERT_NE(links[0].owner, nullptr);
        EXPECT_EQ(links[0].boneIndex, 3u);
        EXPECT_EQ(links[0].matrix, nullptr);
        EXPECT_EQ(links[1].owner, nullptr);
        forms[speed] = Describe(object);
        m_loaded.push_back(links[0].owner);
        LOA_ResetMaps();
    }
    EXPECT_EQ(forms[0], forms[1]);
}

TEST_F(ObjLoadTest, EveryPrefixOfABlockIsRefusedCleanly)
{
    GaoDesc old = FullObject();
    old.version = 1;
    const GaoDesc fixtures[] = {PlainObject(), FullObject(), old};
    WorldArchive archive;
    std::uint32_t key = 0x03000000;
    std::vector<std::uint32_t> keys;
    for (const GaoDesc& d : fixtures)
    {
        const std::vector<std::uint8_t> whole = WriteGao(d, Form::Direct).bytes;
        // n stops one short of the whole block, the first length that could load. Cutting at each
        // length from 0 up puts the end of the data in turn inside and between the fields.
        for (std::size_t n = 0; n < whole.size(); ++n)
        {
            WrittenItem prefix{{whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)}, {}, {}};
            archive.Add(++key, prefix);
            keys.push_back(key);
        }
    }
    ASSERT_TRUE(Open(archive));
    EXPECT_EQ(Load(keys.back(), OBJ_LoadGameObject, false), nullptr);
    AllocBalance balance;
    for (std::uint32_t k : keys)
    {
        // Stops at the first prefix that loads and prints its key in hex; the key less 0x03000000
        // is its place in the run, starting at 1.
        ASSERT_EQ(Load(k, OBJ_LoadGameObject, false), nullptr) << std::hex << k;
    }
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(ObjLoadTest, OversizedCountsAreRefused)
{
    // FullObject has a visual, which can't go with the animation part, so the channel and bone
    // counts need an object of their own.
    GaoDesc animated;
    animated.identity = 0x1000 | 0x2 | 0x200000;
    animated.animation.channelVisuals = {std::nullopt};
    animated.bones = {Translation(1, 1, 1)};
    struct Case
    {
        const char* field;
        std::uint32_t unit; // bytes per counted entry
        bool animatedFixture;
    };
    const Case cases[] = {
        {"name_length", 1, false},      {"index_count", 4, false},    {"element_sets", 4, false},
        {"element_count.0", 24, false}, {"channel_visuals", 4, true}, {"bone_count", 68 + 64, true},
    };
    for (const Case& c : cases)
    {
        const GaoDesc d = c.animatedFixture ? animated : FullObject();
        const WrittenItem whole = WriteGao(d, Form::Direct);
        // The bytes after the count itself, later fields included. With 100 left and entries of
        // 24, 100 / 24 + 1 = 5 is the smallest count that can't fit, as it needs 120. The other
        // value, 0xFFFFFFFF, would wrap a 32-bit product of count and entry size.
        const std::uint32_t left = static_cast<std::uint32_t>(whole.bytes.size()) - whole.Field(c.field) - 4;
        for (std::uint32_t value : {0xFFFFFFFFu, left / c.unit + 1})
        {
            SCOPED_TRACE(std::string(c.field) + " " + std::to_string(value));
            // Each round has an archive of its own under the same keys, so the maps and the file
            // of the round before go first.
            LOA_FreeMaps();
            BIG_Close();
            LOA_ResetMaps();
            ASSERT_TRUE(Open(ObjectArchive(d, {{c.field, value}})));
            EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, false), nullptr);
            AllocBalance balance;
            EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, false), nullptr);
            EXPECT_TRUE(balance.AtStart());
        }
    }
    // A modifier list without its end marker runs past the block.
    ASSERT_TRUE(Open(ObjectArchive(FullObject(), {{"modifier_end", 1}})));
    // The read buffer and the stream's windows stay.
    EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, false), nullptr);
    EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, true), nullptr);
    AllocBalance balance;
    EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, false), nullptr);
    EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, true), nullptr);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(ObjLoadTest, WrongMagicCreatesNothing)
{
    // Stored low byte first, 0x6F61672E is the text .gao; adding 1 turns the point into a slash
    // and leaves the rest of the block intact.
    ASSERT_TRUE(Open(ObjectArchive(PlainObject(), {{"magic", 0x6F61672E + 1}})));
    // The read buffer and the stream's windows stay.
    EXPECT_EQ(LoadObject(kObject, false), nullptr);
    EXPECT_EQ(LoadObject(kObject, true), nullptr);
    AllocBalance balance;
    EXPECT_EQ(LoadObject(kObject, false), nullptr);
    EXPECT_EQ(LoadObject(kObject, true), nullptr);
    EXPECT_TRUE(balance.AtStart());
}

// A record of an unregistered type has no known length: the object is refused, nothing of it stays and no
// request queued for it is left to write into freed memory.
TEST_F(ObjLoadTest, AListNamingAnUnregisteredTypeRefusesTheObject)
{
    for (std::uint32_t type : {4u, 11u, 31u, 48u})
    {
        SCOPED_TRACE(type);
        GaoDesc d = FullObject();
        // The valid record comes first, so there is already a modifier to give back when the
        // unregistered type is met.
        d.extended.modifiers = {{16, 0, 0, TypedBlock(InertBlock{0x101}, WriteInertBlock), {}},
                                {type, 0, 0, WordsBlock({0}), {}}};
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
        ASSERT_TRUE(Open(ObjectArchive(d)));
        EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, false), nullptr);
        AllocBalance balance;
        EXPECT_EQ(Load(kObject, OBJ_LoadGameObject, false), nullptr);
        // 0xFFFFFFFF means that no key is being resolved, so the refused load must not leave its
        // own key behind.
        EXPECT_EQ(LOA_GetResolvingKey(), 0xFFFFFFFFu);
        EXPECT_TRUE(balance.AtStart());
    }
}

} // namespace objload_test
