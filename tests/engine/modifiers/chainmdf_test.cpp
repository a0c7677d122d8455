// The object chain: its stream (a count above 20 clamped, the 20 keys always read), resolution through
// the group, rest lengths kept without stretch, the turn-rate step, and the chains that stay inactive.
#include "engine/modifiers/chainmdf.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/world/objlists.h"
#include "tests/support/modifier_rig.h"

#include "engine/base/vec3.h"

#include <cmath>

using namespace mdftest;

namespace chainmdf_test
{
// Builds a row of objects and a group for the chain to look its links up in. The table and the
// group are members of the fixture that the head object points to, so the head must be detached
// before they go.
class Chain : public ModifierRig
{
protected:
    // Links along x, one unit apart, the group holding them in order; the owner is link 0.
    void Links(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_links.push_back(Object(At(static_cast<float>(i), 0, 0)));
        }
        // Filled in after the loop because push_back may move the vector's storage; adding links
        // later would leave the table with a stale pointer.
        m_table = {static_cast<std::uint32_t>(m_links.size()), m_links.data()};
        m_group = {&m_table, 0, 1};
        m_links[0]->extended->group = &m_group;
    }

    void TearDown() override
    {
        if (!m_links.empty())
        {
            // Done before the rig's own teardown, so that no object still refers to the fixture's
            // group by then.
            m_links[0]->extended->group = nullptr;
        }
        ModifierRig::TearDown();
    }

    // Loads a chain on link 0 and resolves it with reinit. Keys are indexes into the group,
    // counted up from firstKey: with three links, firstKey 1 asks for 1, 2 and 3, and 3 is not
    // there. Five words and 20 keys are written whatever the count.
    MDF_Modifier* Chained(std::int32_t count, float turnRate, float stretch, float step, std::uint32_t firstKey = 0)
    {
        Words block{0xEEEE, static_cast<std::uint32_t>(count), FloatWord(turnRate), FloatWord(stretch),
                    FloatWord(step)};
        for (std::uint32_t k = 0; k < MDF_CHAIN_LINKS; ++k)
        {
            block.push_back(firstKey + k);
        }
        MDF_Modifier* m = Loaded(m_links[0], MDF_TYPE_CHAIN, block);
        m->type->reinit(m);
        return m;
    }

    MDF_ChainData* Data(MDF_Modifier* m) { return static_cast<MDF_ChainData*>(m->data); }

    // Distance between link i and the one before it, so i starts at 1.
    float Gap(int i) const
    {
        const MATH_Vector d = MDF_Sub(Translation(m_links[i]->matrices[0]), Translation(m_links[i - 1]->matrices[0]));
        return MATH_Vec3Length(&d);
    }

    std::vector<OBJ_GameObject*> m_links;
    LST_ObjectTable m_table{};
    LST_TableRef m_group{};
};

TEST_F(Chain, StreamCounts)
{
    Links(1);
    struct Case
    {
        std::uint32_t count;
        std::int32_t kept;
    };
    // The clamp works on the upper side only: 21 becomes 20, while 0xFFFFFFFD is read as signed
    // and stays -3.
    for (const Case& c : {Case{5, 5}, Case{21, 20}, Case{0xFFFFFFFD, -3}})
    {
        Words block{0xEEEE, c.count, FloatWord(1), FloatWord(0), FloatWord(0)};
        for (std::uint32_t k = 0; k < MDF_CHAIN_LINKS; ++k)
        {
            block.push_back(100 + k);
        }
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(m_links[0], MDF_TYPE_CHAIN, block, &bytes);
        // Five words and 20 keys of 4 bytes each, the same for every count.
        EXPECT_EQ(bytes, 100u);
        EXPECT_EQ(Data(m)->linkCount, c.kept);
        // The last key, 100 + 19, shows that the keys are read even when the count is smaller or
        // negative.
        EXPECT_EQ(Data(m)->keys[19], 119u);
        m->type->reinit(m);
        // The group holds a single object at index 0 while the keys start at 100, so none
        // resolves.
        EXPECT_EQ(Data(m)->head, nullptr) << "keys past the group";
    }
}

TEST_F(Chain, ShortOrUnresolvedChainsDoNothing)
{
    Links(3);
    struct Case
    {
        const char* name;
        std::int32_t count;
        std::uint32_t firstKey;
    };
    const Case cases[] = {{"count 0", 0, 0}, {"one link", 1, 0}, {"negative", -4, 0}, {"missing link", 3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MDF_Modifier* m = Chained(c.count, 5.0f, 0.0f, 0.0f, c.firstKey);
        EXPECT_EQ(Data(m)->head, nullptr);
        // Moving the head would drag an active chain along; the links staying at x = 1 and z = 0
        // show that it is idle.
        m_links[0]->matrices[0] = At(0, 0, 5);
        Apply(m);
        EXPECT_FLOAT_EQ(m_links[1]->matrices[0].m[3][0], 1.0f);
        EXPECT_FLOAT_EQ(m_links[2]->matrices[0].m[3][2], 0.0f);
        // Put back so that the next case starts from the same row.
        m_links[0]->matrices[0] = At(0, 0, 0);
    }
}

TEST_F(Chain, AMissingLinkStaysInactiveUntilAReinitResolvesIt)
{
    Links(3);
    // Shortens the table without touching its storage, so key 2 finds nothing until the count is
    // restored.
    m_table.count = 2;
    MDF_Modifier* m = Chained(3, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(Data(m)->head, nullptr);
    m_table.count = 3;
    m->type->reinit(m);
    EXPECT_EQ(Data(m)->head, m_links[0]);
    // Entry i is the distance from link i to link i + 1, measured when the chain resolves; here
    // from x = 1 to x = 2.
    EXPECT_FLOAT_EQ(Data(m)->restLengths[1], 1.0f);
}

TEST_F(Chain, WithoutStretchEveryLinkKeepsItsRestLength)
{
    Links(5);
    MDF_Modifier* m = Chained(5, 3.0f, 0.0f, 0.5f);
    for (int frame = 0; frame < 200; ++frame)
    {
        // The head swings 3 units to each side and climbs steadily, so the links are pulled in
        // changing directions while the gaps have to stay at 1.
        m_links[0]->matrices[0] = At(std::sin(frame * 0.05f) * 3.0f, frame * 0.02f, 0);
        Apply(m);
        for (int i = 1; i < 5; ++i)
        {
            ASSERT_NEAR(Gap(i), 1.0f, 1e-4f) << "frame " << frame << " link " << i;
            ASSERT_TRUE(Finite(m_links[i]->matrices[0]));
        }
    }
    // The links bent toward the head's third axis (+z) and kept their sight unit.
    EXPECT_GT(m_links[1]->matrices[0].m[3][2], 0.3f);
}

// Links bend from +x toward the head's third axis; a positive step turns later links faster.
TEST_F(Chain, APositiveTurnRateStepStraightensLaterLinksFaster)
{
    float lastZ[2] = {0.0f, 0.0f};
    const float steps[2] = {0.0f, 20.0f};
    for (int run = 0; run < 2; ++run)
    {
        // Drops the pointers of the first run so that Links starts a new row and the new head is
        // again m_links[0].
        m_links.clear();
        Links(4);
        MDF_Modifier* m = Chained(4, 2.0f, 0.0f, steps[run]);
        for (int frame = 0; frame < 10; ++frame)
        {
            Apply(m);
        }
        // Last segment of the chain, from link 2 to link 3. It starts along x, so a larger z means
        // it has turned further toward the head's third axis.
        const MATH_Vector d = MDF_Sub(Translation(m_links[3]->matrices[0]), Translation(m_links[2]->matrices[0]));
        lastZ[run] = d.z;
        // The next run reuses m_group for another head, and TearDown detaches just the current
        // one, so this head has to be released here.
        m_links[0]->extended->group = nullptr;
    }
    EXPECT_GT(lastZ[1], lastZ[0] + 0.05f);
}

TEST_F(Chain, AZeroRestLengthSkipsItsLink)
{
    Links(3);
    // Has to happen before Chained, whose reinit measures the rest lengths.
    m_links[2]->matrices[0] = At(1, 0, 0); // on link 1: rest length 0
    MDF_Modifier* m = Chained(3, 2.0f, 0.5f, 0.0f);
    ASSERT_FLOAT_EQ(Data(m)->restLengths[1], 0.0f);
    for (int frame = 0; frame < 5; ++frame)
    {
        Apply(m);
        // Two links at one point have no direction between them, and normalizing that zero vector
        // would put non-finite numbers into the matrix.
        ASSERT_TRUE(Finite(m_links[2]->matrices[0]));
    }
    // The link before the zero-length one still bends, so the skip is limited to the link
    // concerned.
    EXPECT_GT(m_links[1]->matrices[0].m[3][2], 0.0f);
}

} // namespace chainmdf_test
