// The gallery pages: thumbnails by unlock state, scrolling by rows, the press guard and the weapon groups.
#include "engine/ai/natives/aisave.h"
#include "menu/game/gametexturestage.h"
#include "menu/game/menuimagetable.h"
#include "pc/app/gallerypages.h"
#include "pc/app/video.h"
#include "tests/pc/app/menupages_fixture.h"

namespace gallerypages_test
{
class GalleryPagesTest : public MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        for (int word = 0; word < 4; ++word)
            AI_Save_ClearFlagWord(word);
        VIDEO_Playing = 0;
        VIDEO_SetKeepSounds(0);
    }
    // The gallery page over the extras hub, armed against the press guard: one frame takes the open time,
    // then half a second passes.
    void OpenGallery(int32_t page)
    {
        UseFakeClock();
        Advance(1.0f);
        manager->Start();
        manager->ShowPage(7, false, true);
        manager->ShowPage(14, false, true);
        manager->ShowPage(page, false, true);
        Arm();
    }
    void Arm()
    {
        Frames(1);
        Advance(0.5f);
    }
    // The image table entry a thumbnail shows; -1 when hidden.
    static int Picture(int thumb)
    {
        MenuControlLayer* widget = MENU_FindWidget(("Thumb " + std::to_string(thumb)).c_str());
        if (!widget || !widget->visible)
            return -1;
        auto& button = dynamic_cast<ButtonInstContent&>(widget->Content());
        auto* stage = dynamic_cast<GameTextureStage*>(button.GetLayerMaterial("Thumbnail"));
        return stage ? stage->imageIndex : -2;
    }
    static bool Shown(const char* name)
    {
        MenuControlLayer* widget = MENU_FindWidget(name);
        return widget && widget->visible && widget->IsEnabled();
    }
    static int Image(const char* name, int position = 0) { return MENU_FindImageIndex(name) + position; }
    static int Locked() { return MENU_FindImageIndex("locked"); }
};

TEST_F(GalleryPagesTest, ThumbnailsShowTheirItemWhenUnlockedAndScrollByRows)
{
    InTemp(
        [&]
        {
            // Character codes are tested one lower: code 1 is flag bit 0.
            AI_Save_SetProfileFlag(0, 0);
            OpenGallery(18);
            ASSERT_EQ("P_MainMenu P_ExtraFeatures P_Characters ", Stack());
            EXPECT_TRUE(VIDEO_Playback().keepSounds);
            EXPECT_EQ(Image("Character01"), Picture(1));
            EXPECT_EQ(Locked(), Picture(2));
            EXPECT_NE(-1, Picture(15));
            EXPECT_FALSE(Shown("Arrow Up"));
            EXPECT_TRUE(Shown("Arrow Down"));
            // 20 characters: one step down shows items 6 to 20, and the arrow goes.
            EXPECT_TRUE(MENU_FindWidget("Arrow Down")->Activate());
            EXPECT_EQ(Locked(), Picture(1));
            EXPECT_NE(-1, Picture(15));
            EXPECT_FALSE(Shown("Arrow Down"));
            EXPECT_TRUE(Shown("Arrow Up"));
            EXPECT_FALSE(MENU_FindWidget("Arrow Down")->Activate());
            AI_Save_SetProfileFlag(0, 5);
            MENU_RefreshGallery();
            // Item 6 has code 10: bit 9. Item 19 has code 2: bit 1.
            EXPECT_EQ(Locked(), Picture(1));
            AI_Save_SetProfileFlag(0, 9);
            AI_Save_SetProfileFlag(0, 1);
            MENU_RefreshGallery();
            EXPECT_EQ(Image("Character01", 5), Picture(1));
            EXPECT_EQ(Image("Character01", 18), Picture(14));
            Press("Back");
            EXPECT_FALSE(VIDEO_Playback().keepSounds);
        });
}

TEST_F(GalleryPagesTest, IllustrationsReadTheSecondFlagWordAndVideosWithCode64AlwaysPlay)
{
    InTemp(
        [&]
        {
            OpenGallery(20);
            ASSERT_EQ("P_MainMenu P_ExtraFeatures P_Illustrations ", Stack());
            EXPECT_EQ(Locked(), Picture(1));
            EXPECT_FALSE(Shown("Arrow Down"));
            EXPECT_FALSE(Shown("Arrow Up"));
            // Code 61: bit 29 of word 1.
            AI_Save_SetProfileFlag(1, 29);
            MENU_RefreshGallery();
            for (int thumb = 1; thumb <= 15; ++thumb)
                EXPECT_EQ(Image("Illu01", thumb - 1), Picture(thumb)) << thumb;
            Press("Back");
            manager->ShowPage(15, false, true);
            Arm();
            ASSERT_EQ("P_MainMenu P_ExtraFeatures P_VideoGallery ", Stack());
            // The video gallery leaves the sounds to the videos.
            EXPECT_FALSE(VIDEO_Playback().keepSounds);
            EXPECT_EQ(Image("Video01"), Picture(1));
            EXPECT_EQ(Locked(), Picture(2));
            EXPECT_EQ(Image("Video01", 9), Picture(10));
            EXPECT_FALSE(MENU_FindWidget("Thumb 2")->Activate());
            EXPECT_EQ(0, VIDEO_Playing);
            EXPECT_TRUE(MENU_FindWidget("Thumb 1")->Activate());
            EXPECT_EQ(1, VIDEO_Playing);
        });
}

TEST_F(GalleryPagesTest, APressWithinHalfASecondOfOpeningOrOfAVideoDoesNothing)
{
    InTemp(
        [&]
        {
            UseFakeClock();
            Advance(1.0f);
            manager->Start();
            manager->ShowPage(7, false, true);
            manager->ShowPage(15, false, true);
            // Not armed before the first frame, then armed 0.5 s after it.
            struct Row
            {
                float wait;
                bool frame;
                int playing;
            };
            const Row rows[] = {{0.0f, false, 0},
                                {0.4f, true, 0},
                                {0.2f, false, 1},
                                // The video took the open time: the next frame takes it again.
                                {0.6f, false, 0},
                                {0.49f, true, 0},
                                {0.02f, false, 1}};
            for (const Row& row : rows)
            {
                SCOPED_TRACE(row.wait);
                if (row.frame)
                    Frames(1);
                Advance(row.wait);
                VIDEO_Playing = 0;
                EXPECT_TRUE(MENU_FindWidget("Thumb 1")->Activate());
                EXPECT_EQ(row.playing, VIDEO_Playing);
            }
        });
}

TEST_F(GalleryPagesTest, WeaponGroupsLeafAndDownOnTheLastRowMovesTheFocusWithTheItem)
{
    InTemp(
        [&]
        {
            OpenGallery(17);
            ASSERT_EQ("P_MainMenu P_ExtraFeatures P_WeaponGallery ", Stack());
            EXPECT_FALSE(Shown("Arrow Left"));
            EXPECT_TRUE(Shown("Arrow Right"));
            EXPECT_TRUE(TopPage()->FindLayer("Sub Title 1")->visible);
            EXPECT_FALSE(TopPage()->FindLayer("Sub Title 2")->visible);
            // Seven main weapons; the swords read their flags from word 2.
            EXPECT_EQ(-1, Picture(8));
            EXPECT_TRUE(MENU_FindWidget("Arrow Right")->Activate());
            EXPECT_TRUE(TopPage()->FindLayer("Sub Title 2")->visible);
            EXPECT_FALSE(TopPage()->FindLayer("Sub Title 1")->visible);
            EXPECT_EQ(Locked(), Picture(1));
            AI_Save_SetProfileFlag(2, 47);
            MENU_RefreshWeaponGallery();
            EXPECT_EQ(Image("Sword01"), Picture(1));

            // Eighteen swords: down on thumbnail 14 scrolls, and nothing comes below it, so the focus moves
            // one row up with the item.
            TopPage()->SetFocusLayer(MENU_FindWidget("Thumb 14"));
            Key(MENU_KEY_DOWN);
            EXPECT_EQ("Thumb 9", TopPage()->FocusedLayer()->name);
            EXPECT_EQ(-1, Picture(14));
            EXPECT_FALSE(Shown("Arrow Down"));
            // Up on the top row scrolls back and keeps the focus.
            TopPage()->SetFocusLayer(MENU_FindWidget("Thumb 4"));
            Key(MENU_KEY_UP);
            EXPECT_EQ("Thumb 4", TopPage()->FocusedLayer()->name);
            EXPECT_EQ(Image("Sword01"), Picture(1));

            // The group and offset stay while the page is closed.
            TopPage()->SetFocusLayer(MENU_FindWidget("Thumb 14"));
            Key(MENU_KEY_DOWN);
            Press("Back");
            manager->ShowPage(17, false, true);
            EXPECT_TRUE(TopPage()->FindLayer("Sub Title 2")->visible);
            EXPECT_EQ(-1, Picture(14));
        });
}

} // namespace gallerypages_test
