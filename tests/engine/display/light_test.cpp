/*
 * Checks how lights are created, loaded from serialized bodies and queried through the objects
 * that hold them. The loading tests fill in a description, turn it into bytes for a given version
 * and form, load those bytes and compare the resulting light. The form has to be selected before
 * the load, because body and loader must agree on it. Damaged bodies must give null and leave no
 * allocation behind. The last test works without a body: it attaches a default light to an object
 * by hand, then exercises a small light list.
 */
#include "engine/display/light.h"

#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/loading/handles.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/gobj_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace light_test
{
using namespace tvm_tools;
using Bytes8 = std::vector<std::uint8_t>;

// Adds typed wrappers around the loading and dropping of a graphic object. Both go through the
// object's header, so the header has to be the light's first member for the casts to hold.
class LightTest : public GobjFormTest
{
protected:
    // Returns null when the body is refused, so callers check the result before reading it.
    static DISP_Light* Load(const Bytes8& body, std::uint32_t version)
    {
        return reinterpret_cast<DISP_Light*>(LoadBody(DISP_TYPE_LIGHT, body, version));
    }

    static void Release(DISP_Light* object) { Drop(&object->header); }
};

TEST_F(LightTest, Defaults)
{
    auto* light = reinterpret_cast<DISP_Light*>(DISP_NewGraphicObject(DISP_TYPE_LIGHT));
    EXPECT_EQ(light->header.type->index, DISP_TYPE_LIGHT);
    // The same two bits, 0x200000 and 0x100, are added to lights loaded from versions 0 and 1.
    EXPECT_EQ(light->flags, 0x200100u);
    EXPECT_EQ(light->colour, 0xFFFFFFu);
    EXPECT_EQ(light->secondColour, 0xFFFFFFu);
    EXPECT_EQ(light->nearRadius, 2.0f);
    EXPECT_EQ(light->farRadius, 5.0f);
    EXPECT_EQ(light->parameters[0], 0.1f);
    EXPECT_EQ(light->parameters[1], 0.2f);
    EXPECT_EQ(light->value, 1.0f);
    Release(light);
}

// Runs each version through all forms and checks which fields the version carries. A field that is
// absent from an old body keeps the default of a new light.
TEST_F(LightTest, VersionsInEveryForm)
{
    struct Row
    {
        std::uint32_t version;
        std::uint32_t flags;
        std::uint32_t expectedFlags;
        bool halved;
    };
    // Old flags are translated: versions 0 and 1 lose 0x8 and gain 0x200100, so 0xA becomes
    // 0x200102. Version 2 loses 0x80000 and gains 0x100, so 0x80088 becomes 0x188. From version 3
    // on the flags pass unchanged, while the colour is still halved up to and including version 3.
    const Row rows[] = {
        {0, 0x8 | 0x2, 0x200000 | 0x100 | 0x2, true},
        {1, 0x8, 0x200100, true},
        {2, 0x80088, 0x100 | 0x88, true},
        {3, 0x80088, 0x80088, true},
        {4, 0x8, 0x8, false},
        {5, 0x2, 0x2, false},
        {6, 0x2, 0x2, false},
        {10, 0x1, 0x1, false},
    };
    for (const Row& row : rows)
    {
        for (const TexForm& form : kForms)
        {
            SCOPED_TRACE(testing::Message()
                         << "version " << row.version << " form " << form.streamed << form.bigEndian);
            UseForm(form);
            Light description;
            description.version = row.version;
            description.flags = row.flags;
            description.colour = 0x00FF8040;
            description.secondColour = 0x00123456;
            description.nearRadius = 1.5f;
            description.farRadius = 7.0f;
            description.parameters = {0.3f, 0.6f};
            description.value = 2.5f;
            DISP_Light* light = Load(LightBody(description, form), row.version);
            ASSERT_NE(light, nullptr);
            EXPECT_EQ(light->flags, row.expectedFlags);
            EXPECT_EQ(light->colour, row.halved ? DISP_ColorLerp(0, 0x00FF8040, 0.5f) : 0x00FF8040u);
            // The second colour is taken from the body from version 10 on; earlier versions show
            // the default white.
            EXPECT_EQ(light->secondColour, row.version >= 10 ? 0x00123456u : 0xFFFFFFu);
            EXPECT_EQ(light->nearRadius, 1.5f);
            EXPECT_EQ(light->farRadius, 7.0f);
            EXPECT_EQ(light->parameters[1], 0.6f);
            EXPECT_EQ(light->value, row.version >= 1 ? 2.5f : 1.0f);
            Release(light);
        }
    }
    // The expected colour above comes from the same lerp, so one channel is checked against a
    // fixed number: 0x40 halves to 0x20.
    EXPECT_EQ(DISP_ColorLerp(0, 0x00FF8040, 0.5f) & 0xFF, 0x20u) << "halved";
}

TEST_F(LightTest, PointLightNearLimit)
{
    struct Row
    {
        float nearRadius;
        float farRadius;
        std::uint32_t kind;
        float expectedNear;
    };
    const Row rows[] = {{4.5f, 5.0f, 0, 3.75f}, {1.0f, 5.0f, 0, 1.0f}, {4.5f, 5.0f, 2, 4.5f}, {2.0f, 2.5f, 0, 1.875f}};
    for (const Row& row : rows)
    {
        Light description;
        description.flags = row.kind;
        description.nearRadius = row.nearRadius;
        description.farRadius = row.farRadius;
        DISP_Light* light = Load(LightBody(description, {}), 10);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->nearRadius, row.expectedNear) << row.nearRadius << " " << row.kind;
        Release(light);
    }
}

// Fog volumes carry a list of keyed vectors and a list of boxes. At most eight of each are kept; a
// longer list is cut rather than refused, and one message reports it.
TEST_F(LightTest, FogVolumes)
{
    BigArchive archive;
    ASSERT_TRUE(Open(archive));
    struct Row
    {
        std::uint32_t version;
        int entries;
        int boxes;
        std::uint32_t keptEntries;
        std::uint32_t keptBoxes;
        bool logged;
    };
    const Row rows[] = {{6, 0, 0, 0, 0, false}, {8, 0, 0, 0, 0, false}, {8, 1, 0, 1, 0, false},
                        {9, 8, 1, 8, 1, false}, {9, 9, 0, 8, 0, true},  {9, 0, 10, 0, 8, true}};
    for (const Row& row : rows)
    {
        for (const TexForm& form : {TexForm{}, TexForm{true, false}})
        {
            SCOPED_TRACE(testing::Message() << "version " << row.version << " entries " << row.entries << " boxes "
                                            << row.boxes << " streamed " << form.streamed);
            UseForm(form);
            Light description;
            description.version = row.version;
            description.flags = DISP_LIGHT_FOG_VOLUME;
            description.parameters = {0.25f, 0.5f};
            for (int i = 0; i < row.entries; ++i)
            {
                // The x component repeats the index, so the last kept vector identifies itself:
                // with nine entries given, the eighth has x = 7.
                description.entries.push_back({0x0B000000u + static_cast<std::uint32_t>(i), {1.0f * i, 2, 3}});
            }
            for (int i = 0; i < row.boxes; ++i)
            {
                LightFogBox box;
                box.minimum = {-1.0f * i, 0, 0};
                box.maximum = {1.0f * i, 1, 1};
                description.boxes.push_back(box);
            }
            DISP_Light* light = Load(LightBody(description, form), row.version);
            ASSERT_NE(light, nullptr);
            // Before version 7 the 0.25 of the description does not arrive, and the parameter
            // reads 1.
            EXPECT_EQ(light->parameters[0], row.version < 7 ? 1.0f : 0.25f);
            // A missing list and an empty one are both accepted as zero entries.
            EXPECT_EQ(light->fogHandles ? light->fogHandles->count : 0u, row.keptEntries);
            EXPECT_EQ(light->fogBoxes ? light->fogBoxes->count : 0u, row.keptBoxes);
            if (row.keptEntries)
            {
                EXPECT_EQ(light->fogHandles->handles[0]->key, 0x0B000000u);
                EXPECT_EQ(light->fogHandles->vectors[row.keptEntries - 1].x, row.keptEntries - 1.0f);
            }
            if (row.keptBoxes)
            {
                EXPECT_EQ(light->fogBoxes->maximum[row.keptBoxes - 1].x, row.keptBoxes - 1.0f);
            }
            // Taking the output also empties it, so a message cannot be counted again for the next
            // form or row.
            EXPECT_EQ(TakeDisplayOutput().size(), row.logged ? 1u : 0u);
            Release(light);
        }
    }
}

// Cuts the body at every length from 0 to one byte short, so the data ends once inside or between
// any of its fields. Each load must fail and give back what it had allocated by then.
TEST_F(LightTest, CutBlocksAreRefusedWithoutLeaks)
{
    Light description;
    description.version = 9;
    description.flags = DISP_LIGHT_FOG_VOLUME;
    description.entries = {{0x0B000001, {1, 2, 3}}};
    description.boxes = {LightFogBox{}};
    const Bytes8 whole = LightBody(description, {});
    AllocBalance balance;
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        EXPECT_EQ(Load(Bytes8(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), 9), nullptr) << size;
    }
    Light lying = description;
    // The count claims far more entries than the one the body holds, so the loader must not rely
    // on the count alone.
    lying.entryCount = 0x10000000;
    EXPECT_EQ(Load(LightBody(lying, {}), 9), nullptr);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(LightTest, ObjectLightQueriesAndLists)
{
    OBJ_ExtendedData extended{};
    OBJ_GameObject object{};
    // The flags must match the data attached below, since they tell which parts the object has.
    object.identityFlags = OBJ_ID_EXTENDED_DATA | OBJ_ID_GRAPHIC_OBJECT;
    object.extended = &extended;
    auto* light = reinterpret_cast<DISP_Light*>(DISP_NewGraphicObject(DISP_TYPE_LIGHT));
    extended.graphicObject = &light->header;
    struct Row
    {
        std::uint32_t kind;
        float nearRadius;
        float farRadius;
        float outer;
    };
    // The outputs are preset to -1, so -1 here means the query left that value alone. A point
    // light gives no cone angle and a directional light gives nothing; the spot's 0.2 is the
    // default second parameter.
    const Row rows[] = {
        {DISP_LIGHT_POINT, 2, 5, -1}, {DISP_LIGHT_SPOT, 2, 5, 0.2f}, {DISP_LIGHT_DIRECTIONAL, -1, -1, -1}};
    for (const Row& row : rows)
    {
        light->flags = row.kind;
        float values[3] = {-1, -1, -1};
        DISP_GetObjectLightRange(&object, &values[0], &values[1], &values[2]);
        EXPECT_EQ(values[0], row.nearRadius) << row.kind;
        EXPECT_EQ(values[1], row.farRadius) << row.kind;
        EXPECT_EQ(values[2], row.outer) << row.kind;
        EXPECT_EQ(DISP_IsLightOfKind(&object, row.kind), &object);
        EXPECT_EQ(DISP_IsLightOfKind(&object, row.kind + 1), nullptr);
    }
    // Detached before the release, which also covers an object whose graphic object is null.
    extended.graphicObject = nullptr;
    EXPECT_EQ(DISP_IsLightOfKind(&object, DISP_LIGHT_POINT), nullptr);
    Release(light);

    // The list has room for two. The same object may take both places, and a null pushed onto the
    // full list leaves the count at 2.
    DISP_LightList list;
    DISP_LightList_Init(&list, 2);
    DISP_LightList_Push(&list, &object);
    DISP_LightList_Push(&list, &object);
    DISP_LightList_Push(&list, nullptr);
    EXPECT_EQ(list.count, 2);
    DISP_LightList_Clear(&list);
    EXPECT_EQ(list.count, 0);
    DISP_LightList_Free(&list);
    EXPECT_EQ(list.items, nullptr);
}

} // namespace light_test
