// The Disciple's shape channels and body parts: mirrored channels a second body follows, frozen selections,
// the gore piece and the cut that blood switched off forbids.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <gtest/gtest.h>

namespace disciple_shape_test
{
using namespace disciple_fixture;

// These tests call the shape functions directly on a Disciple and a second body that share channel
// ids 10, 11 and 12, then read which channel objects are frozen. Freezing goes through the
// engine's update-disabled call and is read back from the hidden flag. The mirror table, the kind
// and the blood switch are set before each test, so a test changes only what it is about.
class DiscipleShapeTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        // A second body with the same channels as the Disciple's.
        secondBody = Actor(D::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        std::vector<std::pair<int, OBJ_GameObject*>> channels;
        for (int id : {10, 11, 12})
        {
            channels.emplace_back(id, Plain());
        }
        secondChannels = std::make_unique<ChannelObjects>(secondBody, channels);
        // Entries 0, 2 and 3 are filled and entry 1 is left as it was; a test later puts an
        // invalid channel there.
        SetAt(Block(), D::mi_MirrorChannels, 0, 10);
        SetAt(Block(), D::mi_MirrorChannels, 2, 11);
        SetAt(Block(), D::mi_MirrorChannels, 3, 12);
        // Kind 4 is needed for mirroring; under kind 1 the follow call leaves the second body
        // alone.
        Set(Block(), D::mi_Disciple_Kind, 4);
        AI_Game_SetBloodOn(1);
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        AI_Game_SetBloodOn(1);
        secondChannels.reset();
        DiscipleTest::TearDown();
    }
    static bool Frozen(OBJ_GameObject* o) { return (o->secondFlags & OBJ_SF_HIDDEN) != 0; }
    static void Freeze(OBJ_GameObject* o, bool on) { AI_Obj_SetUpdateDisabled(o, on ? 1 : 0); }
    OBJ_GameObject* Mine(int id) { return channelObjects->Of(id); }
    OBJ_GameObject* Twin(int id) { return secondChannels->Of(id); }
    // Counts the world's whole object table, so a newly made copy shows up as one more.
    std::uint32_t Objects() { return WOR_Table_Count(&WOR_CurrentWorld->allObjects); }

    OBJ_GameObject* secondBody = nullptr;
    std::unique_ptr<ChannelObjects> secondChannels;
};

TEST_F(DiscipleShapeTest, TheSecondBodyFollowsTheUnfrozenMirroredChannelsOrIsFrozen)
{
    // All twins start frozen, so any that is free afterwards was freed by the call. Channel 11 is
    // frozen on the Disciple itself, and its twin must therefore stay frozen.
    Freeze(Mine(11), true);
    for (int id : {10, 11, 12})
    {
        Freeze(Twin(id), true);
    }
    Set(Block(), D::mi_Disciple_Kind, 1);
    D::fn_ShapeChannel_CopyUpdate(disciple, disciple, RefOf(secondBody), 1);
    EXPECT_TRUE(Frozen(Twin(10))) << "only a kind 4 mirrors";

    Set(Block(), D::mi_Disciple_Kind, 4);
    D::fn_ShapeChannel_CopyUpdate(disciple, disciple, RefOf(secondBody), 1);
    EXPECT_FALSE(Frozen(Twin(10)));
    EXPECT_TRUE(Frozen(Twin(11))) << "its first-body twin is frozen";
    EXPECT_FALSE(Frozen(Twin(12)));

    D::fn_ShapeChannel_CopyUpdate(disciple, disciple, RefOf(secondBody), 0);
    for (int id : {10, 11, 12})
    {
        EXPECT_TRUE(Frozen(Twin(id))) << id << ": no follow freezes every mirrored channel";
    }

    // The invalid entry is reported but does not end the work: channels 10 and 12 are still frozen
    // afterwards.
    SetAt(Block(), D::mi_MirrorChannels, 1, 77);
    D::fn_ShapeChannel_CopyUpdate(disciple, disciple, disciple, 0);
    EXPECT_TRUE(Reported("DISCIPLE:: Shape Channel requested is Invalid")) << "channel 77 is not the Disciple's";
    EXPECT_TRUE(Frozen(Mine(10))) << "the same body twice freezes its own channels";
    EXPECT_TRUE(Frozen(Mine(12)));
}

TEST_F(DiscipleShapeTest, ASelectionFreezesItsFourChannelsAndOnlySixExist)
{
    // Selection 2 holds 13, 0, 88 and 14. Channel 88 does not exist on this body and is reported,
    // yet 14, listed after it, is frozen all the same.
    SetAt(Block(), D::mi_ShapeSelections, {2, 0}, 13);
    SetAt(Block(), D::mi_ShapeSelections, {2, 1}, 0);
    SetAt(Block(), D::mi_ShapeSelections, {2, 2}, 88);
    SetAt(Block(), D::mi_ShapeSelections, {2, 3}, 14);
    D::fn_ShapeSelection_Freeze(disciple, -1, disciple);
    EXPECT_TRUE(m_diagnostics.empty()) << "-1 is no selection";
    EXPECT_FALSE(Frozen(Mine(13)));

    D::fn_ShapeSelection_Freeze(disciple, 2, disciple);
    EXPECT_TRUE(Frozen(Mine(13)));
    EXPECT_TRUE(Frozen(Mine(14)));
    EXPECT_TRUE(Reported("AI Error: The Shape doed not owned the channel wanted")) << "channel 88";

    m_diagnostics.clear();
    // Valid selections run from 0 to 5, so 6 is the first one past the end.
    D::fn_ShapeSelection_Freeze(disciple, 6, disciple);
    EXPECT_TRUE(Reported("AI Error: Invalid Shape Selection"));
}

TEST_F(DiscipleShapeTest, TheGorePieceIsMadeOnceAndBloodOffForbidsItAndTheCut)
{
    // Starts at a value that is neither answer, so a call that wrote nothing would fail the check.
    std::int32_t allowed = -1;
    D::fnb_IsBodyCutAllowed(disciple, &allowed);
    EXPECT_EQ(allowed, 1);
    Set(Block(), D::mi_Hurt_Category, 4);
    D::fnb_IsBodyCutAllowed(disciple, &allowed);
    EXPECT_EQ(allowed, 0) << "a category 4 hurt never cuts";
    // Put back so that the refusal further down is due to blood being off and not to the hurt
    // category.
    Set(Block(), D::mi_Hurt_Category, 0);

    OBJ_GameObject* pieceTemplate = Plain();
    Set(Block(), D::o_GorePieceTemplate, RefOf(pieceTemplate));

    AI_Game_SetBloodOn(0);
    // Counted after the template was made, so the one extra object seen later is the piece itself.
    const std::uint32_t before = Objects();
    D::fn_GorePiece_Show(disciple, 3, 1);
    EXPECT_EQ(Get(Block(), D::o_GorePiece), kNoObject) << "blood off: no piece";
    EXPECT_EQ(Objects(), before);
    D::fnb_IsBodyCutAllowed(disciple, &allowed);
    EXPECT_EQ(allowed, 0);

    AI_Game_SetBloodOn(1);
    D::fn_GorePiece_Show(disciple, 3, 1);
    const ObjRef piece = Get(Block(), D::o_GorePiece);
    ASSERT_NE(piece, kNoObject);
    EXPECT_NE(ObjectOf(piece), pieceTemplate);
    EXPECT_EQ(Objects(), before + 1);
    D::fn_GorePiece_Show(disciple, 3, 0);
    EXPECT_TRUE(Frozen(ObjectOf(piece))) << "hidden: frozen and kept";
    // The Disciple moves while the piece is hidden; finding the piece at x 5.0 afterwards shows
    // that showing it again also places it again.
    AI_Obj_SetPosition(discipleObject, {5.0f, 1.0f, 0.0f});
    D::fn_GorePiece_Show(disciple, 3, 1);
    EXPECT_EQ(Get(Block(), D::o_GorePiece), piece) << "shown again: the same piece";
    EXPECT_EQ(Objects(), before + 1);
    EXPECT_FALSE(Frozen(ObjectOf(piece)));
    EXPECT_FLOAT_EQ(PositionOf(piece).x, 5.0f) << "re-placed on the Disciple";
}

} // namespace disciple_shape_test
