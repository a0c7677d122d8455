// The render record: defaults, the stream block, the texture references across load, copy and destroy,
// the global list, the owner's references with two records on one object, and the record as the shadow
// modifier the owner's visual holds.
#include "engine/display/displaycontext.h"
#include "engine/display/texture.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/renderrecord.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/texture_table.h"
#include "tools/archive/modifierblocks.h"

#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "pc/render/pcshadowmanager.h"

#include <bit>

namespace renderrecord_test
{
constexpr std::uint32_t kKey = 0x0C000010;

class RenderRecord : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        TextureTable_Set({});
    }

    void TearDown() override
    {
        // The tables (and their pending lists) go before the fixture checks the allocator's balance.
        TEX_FreeTables();
        ModifierFixture::TearDown();
    }

    MDF_Modifier* Load(const tvm_tools::RenderRecordBlock& block)
    {
        return LoadOne(MDF_TYPE_RENDER_RECORD, tvm_tools::WriteRenderRecordBlock(block, {}));
    }

    static MDF_RenderRecord* Record(MDF_Modifier* m) { return static_cast<MDF_RenderRecord*>(m->data); }

    // 0 once the last reference has freed the entry.
    static std::uint32_t Uses(std::int32_t texture)
    {
        const TEX_Texture* entry = TEX_GetTexture(texture);
        return entry ? entry->state & TEX_STATE_COUNT : 0;
    }

    void Unlink(MDF_Modifier* m, OBJ_GameObject* owner = nullptr)
    {
        MDF_UnlinkModifier(owner ? owner : m_object, m);
        MDF_DestroyModifier(m);
    }

    MDF_Modifier* LoadOn(OBJ_GameObject* owner)
    {
        return LoadOneOn(owner, MDF_TYPE_RENDER_RECORD, tvm_tools::WriteRenderRecordBlock({}, {}));
    }

    // The shadow modifier the owner's visual (or animation record) holds.
    static const MDF_RenderRecord* Held(const OBJ_GameObject* owner)
    {
        if (owner->identityFlags & OBJ_ID_VISUAL)
        {
            return owner->base->visual->shadowModifier;
        }
        return ANI_Get(owner)->shadowModifier;
    }

    static constexpr std::uint32_t kVisualOwner = OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
};

TEST_F(RenderRecord, DefaultsAndTheStreamBlock)
{
    MDF_Modifier* fresh = MDF_CreateModifier(m_object, MDF_TYPE_RENDER_RECORD, nullptr);
    const MDF_RenderRecord* d = Record(fresh);
    EXPECT_EQ(d->flags, MDF_RENDER_RECORD_DEFAULT_FLAGS);
    EXPECT_EQ(d->textureKey, 0xFFFFFFFFu);
    EXPECT_EQ(d->texture, -1);
    EXPECT_EQ(d->words[0], std::bit_cast<std::uint32_t>(2.0f));
    EXPECT_EQ(d->moreWords[0], std::bit_cast<std::uint32_t>(1.0f));
    EXPECT_EQ(d->owner, m_object);
    EXPECT_EQ(MDF_RenderRecords, d);
    EXPECT_EQ(m_object->extended->renderRecord, fresh);
    MDF_DestroyModifier(fresh);
    EXPECT_EQ(MDF_RenderRecords, nullptr);
    EXPECT_EQ(m_object->extended->renderRecord, nullptr);

    tvm_tools::RenderRecordBlock block;
    block.flags = 0x45184 | 0x40;
    block.textureKey = kKey;
    block.values[0] = 0.25f;
    block.indexWord = 77;
    block.words[1] = 0x80808080;
    block.vector[2] = 3.0f;
    block.byte = 9;
    MDF_Modifier* m = Load(block);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LoadedBytes(), 68);
    const MDF_RenderRecord* r = Record(m);
    EXPECT_EQ(r->flags, 0x45184u) << "bit 0x40 cleared";
    EXPECT_EQ(r->values[0], 0.25f);
    EXPECT_EQ(r->words[1], 0x80808080u);
    EXPECT_EQ(r->vector.z, 3.0f);
    EXPECT_EQ(r->byte, 9);
    ASSERT_NE(r->texture, -1);
    EXPECT_EQ(TEX_GetTexture(r->texture)->key, kKey);
    EXPECT_EQ(r->owner, m_object);
    EXPECT_EQ(m->flags, 0u) << "drawing pass";
}

TEST_F(RenderRecord, KeysZeroAndNoneTakeNoTexture)
{
    for (std::uint32_t key : {0u, 0xFFFFFFFFu})
    {
        tvm_tools::RenderRecordBlock block;
        block.textureKey = key;
        MDF_Modifier* m = Load(block);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Record(m)->texture, -1) << key;
        Unlink(m);
    }
    EXPECT_EQ(TEX_GetTexture(0), nullptr) << "nothing registered";
}

TEST_F(RenderRecord, TextureReferencesBalanceAcrossLoadCopyAndDestroy)
{
    tvm_tools::RenderRecordBlock block;
    block.textureKey = kKey;
    MDF_Modifier* first = Load(block);
    const std::int32_t texture = Record(first)->texture;
    EXPECT_EQ(Uses(texture), 1u);
    MDF_Modifier* second = Load(block);
    EXPECT_EQ(Record(second)->texture, texture) << "the loaded texture of the key";
    EXPECT_EQ(Uses(texture), 2u);
    OBJ_GameObject* copyOwner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    MDF_CopyModifierList(copyOwner, m_object->extended->modifiers);
    EXPECT_EQ(Uses(texture), 4u);
    // The texture pass keeps every listed record's texture.
    std::uint8_t usage[4] = {};
    MDF_RenderRecord_MarkTextures(usage);
    EXPECT_EQ(usage[texture], 1);
    OBJ_GameObject_Remove(copyOwner, 0);
    EXPECT_EQ(Uses(texture), 2u);
    Unlink(first);
    Unlink(second);
    EXPECT_EQ(Uses(texture), 0u);
    EXPECT_EQ(TEX_GetTexture(texture), nullptr) << "the last reference frees the entry";
    EXPECT_EQ(MDF_RenderRecords, nullptr);
}

// Either record of two on one object may go first: the references then name the other, then nothing.
TEST_F(RenderRecord, TwoRecordsOnOneObjectInEitherOrder)
{
    OBJ_GameObject* owner = OBJ_GameObject_Create(kVisualOwner);
    for (const bool firstGoesFirst : {true, false})
    {
        MDF_Modifier* first = LoadOn(owner);
        MDF_Modifier* second = LoadOn(owner);
        EXPECT_EQ(owner->extended->renderRecord, second);
        EXPECT_EQ(Held(owner), Record(second));
        MDF_Modifier* goes = firstGoesFirst ? first : second;
        MDF_Modifier* stays = firstGoesFirst ? second : first;
        Unlink(goes, owner);
        EXPECT_EQ(owner->extended->renderRecord, stays) << firstGoesFirst;
        EXPECT_EQ(Held(owner), Record(stays)) << firstGoesFirst;
        Unlink(stays, owner);
        EXPECT_EQ(owner->extended->renderRecord, nullptr) << firstGoesFirst;
        EXPECT_EQ(Held(owner), nullptr) << firstGoesFirst;
    }
    OBJ_GameObject_Remove(owner, 0);
}

// The record is the owner's shadow modifier from its creation to its destruction; an owner without a visual
// or animation record holds none and casts no shadow.
TEST_F(RenderRecord, TheOwnerHoldsTheRecordAsItsShadowModifierWhileItLives)
{
    struct Row
    {
        const char* name;
        std::uint32_t identity;
        bool holds;
    };
    const Row rows[] = {
        {"visual", kVisualOwner, true},
        {"animation record", OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED, true},
        {"neither", OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* owner = OBJ_GameObject_Create(row.identity);
        MDF_Modifier* m = LoadOn(owner);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(PC_HasShadowModifier(owner), row.holds);
        if (row.holds)
        {
            EXPECT_EQ(Held(owner), Record(m));
        }
        Unlink(m, owner);
        EXPECT_FALSE(PC_HasShadowModifier(owner));
        OBJ_GameObject_Remove(owner, 0);
    }
}

// The visual goes with its object before the modifiers do, and may be replaced while the modifier lives: the
// modifier's end then touches neither the freed visual nor a record the new one holds.
TEST_F(RenderRecord, TheModifierOutlivesTheVisualThatHeldIt)
{
    OBJ_GameObject* removed = OBJ_GameObject_Create(kVisualOwner);
    LoadOn(removed);
    OBJ_GameObject_Remove(removed, 0);
    EXPECT_EQ(MDF_RenderRecords, nullptr);

    OBJ_GameObject* owner = OBJ_GameObject_Create(kVisualOwner);
    MDF_Modifier* old = LoadOn(owner);
    OBJ_ChangeIdentityFlags(owner, owner->identityFlags & ~OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    OBJ_ChangeIdentityFlags(owner, owner->identityFlags | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    EXPECT_EQ(Held(owner), nullptr) << "a new visual starts without";
    MDF_Modifier* fresh = LoadOn(owner);
    Unlink(old, owner);
    EXPECT_EQ(Held(owner), Record(fresh));
    OBJ_GameObject_Remove(owner, 0);
    EXPECT_EQ(MDF_RenderRecords, nullptr);
}

// A duplicate's visual (or animation record) holds the duplicate's own record, which stays when the source
// goes.
TEST_F(RenderRecord, ADuplicateHoldsItsOwnRecord)
{
    for (const std::uint32_t identity : {kVisualOwner, OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED})
    {
        SCOPED_TRACE(identity);
        OBJ_GameObject* source = OBJ_GameObject_Create(identity);
        LoadOn(source);
        OBJ_GameObject* copy = OBJ_GameObject_Duplicate(nullptr, source, 0, 0, nullptr);
        ASSERT_NE(copy->extended->renderRecord, nullptr);
        EXPECT_EQ(Held(copy), Record(copy->extended->renderRecord));
        EXPECT_NE(Held(copy), Held(source));
        OBJ_GameObject_Remove(source, 0);
        EXPECT_EQ(Held(copy), Record(copy->extended->renderRecord));
        EXPECT_EQ(Held(copy)->owner, copy);
        OBJ_GameObject_Remove(copy, 0);
    }
}

TEST_F(RenderRecord, FrameStartClearsTheCount)
{
    DISP_DisplayContext context{};
    context.renderRecordCount = 5;
    MDF_RenderRecord_FrameStart(&context);
    EXPECT_EQ(context.renderRecordCount, 0u);
}

} // namespace renderrecord_test
