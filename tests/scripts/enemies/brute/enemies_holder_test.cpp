// A holder carries the objects it keeps in its first object words to another object's placement; the word
// at byte 20, empty words and words that name no object are left alone.
#include "tests/support/script_fixture.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/enemies_holder.h"
#include "scripts/kit/description.h"

#include <gtest/gtest.h>

namespace
{
using scripts::kNoObject;
using scripts::ObjRef;
using scripts::RefOf;

// The seven object words start at byte 0 and fill the 28-byte block, four bytes each, so index i
// lies at byte 4 * i and the word at byte 20 is index 5.
inline constexpr scripts::VarRow kHolderVars[] = {
    {"mao_Kept", scripts::type::Object, 0, scripts::Storage::PlainRun, 7},
};
inline constexpr scripts::ModelDescription kHolder = {.name = "HolderTest",
                                                      .key = scripts::kOwnKeyFirst + 0xD38,
                                                      .variablesKey = scripts::kOwnVariablesFirst + 0xD38,
                                                      .blockSize = 28,
                                                      .vars = kHolderVars,
                                                      .keys = {},
                                                      .data = {}};
constexpr auto mao_Kept = scripts::RunOf<ObjRef>(kHolderVars, "mao_Kept");

class HolderTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kHolder});
    }
};

TEST_F(HolderTest, TheKeptObjectsTakeThePlacementOfTheObject)
{
    OBJ_GameObject* holder = Actor(kHolder, false);
    AI_Instance* h = AI_InstanceOfObject(holder);
    // The test keeps its own pointers because the holder's words 2 and 3 are overwritten below,
    // and the objects they first named must still be checked.
    OBJ_GameObject* kept[7] = {};
    for (std::int64_t i = 0; i < 7; ++i)
    {
        kept[i] = Plain();
        AI_Obj_SetPosition(kept[i], {-1.0f, -1.0f, -1.0f});
        scripts::SetAt(h, mao_Kept, i, RefOf(kept[i]));
    }
    // Object 2 still exists, but no word names it any more; the same goes for object 3 after the
    // next line.
    scripts::SetAt(h, mao_Kept, 2, 12345u);
    scripts::SetAt(h, mao_Kept, 3, kNoObject);
    OBJ_GameObject* at = Plain();
    AI_Obj_SetPosition(at, {3.0f, 4.0f, 5.0f});
    // The placement includes the orientation: the sight along y is what the carried objects are
    // checked for, next to the position.
    AI_Obj_SetSightAndUp(at, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});

    scripts::Enemies::fn_Holder_AttachAt(RefOf(holder), RefOf(at));

    struct Row
    {
        int index;
        bool carried;
    };
    // Rows 2 and 3 stay because their words were replaced. Row 5 stays although its word still
    // names a live object, because that is the word at byte 20.
    const Row rows[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}, {5, false}, {6, true}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.index);
        MATH_Vector p{};
        AI_Obj_GetPosition(kept[r.index], &p);
        MATH_Vector sight{};
        AI_Obj_GetSight(kept[r.index], &sight);
        if (r.carried)
        {
            EXPECT_FLOAT_EQ(p.x, 3.0f);
            EXPECT_FLOAT_EQ(p.y, 4.0f);
            EXPECT_FLOAT_EQ(p.z, 5.0f);
            EXPECT_NEAR(sight.y, 1.0f, 1e-5f);
        }
        else
        {
            EXPECT_FLOAT_EQ(p.x, -1.0f) << "left where it was";
        }
    }
    // No expectation follows these two calls: a missing target and a missing holder only have to
    // return without a crash.
    scripts::Enemies::fn_Holder_AttachAt(RefOf(holder), kNoObject);
    scripts::Enemies::fn_Holder_AttachAt(kNoObject, RefOf(at));
}

} // namespace
