// The shipped local texts hold every text that the menu pages and their message boxes ask for: each page
// is shown and each box opened over settings that note what is asked, and each asked text must be in the
// demo data's "tvm4pclocal.dat".
#include "tests/pc/app/menupages_fixture.h"
#include "tools/demo/demodata.h"

#include <set>
#include <sstream>

namespace menulocaltexts_test
{
// Local settings that note each section and key asked for.
class AskedLocalSettings : public PCLocalSettings
{
public:
    const char* Get(const char* section, const char* key) const override
    {
        asked.emplace(section, key);
        return PCLocalSettings::Get(section, key);
    }
    mutable std::set<std::pair<std::string, std::string>> asked;
};

class MenuLocalTextsTest : public MenuPagesTest
{
};

TEST_F(MenuLocalTextsTest, TheDemoDataHoldsEveryTextThePagesAndBoxesAskFor)
{
    InTemp(
        [&]
        {
            PCLocalSettings shipped;
            std::istringstream lines(tvm_tools::DemoLocalSettingsText());
            for (std::string line; std::getline(lines, line);)
            {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                shipped.ProcessLine(line.c_str());
            }
            AskedLocalSettings recording;
            APP_Shell().localSettings = &recording;
            CreateProfileFile(m_folder, u"Ann");
            PROF_RefreshProfileList();
            ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
            manager->Start();
            for (int32_t page = 0; page < 36; ++page)
            {
                manager->ShowPage(page, false, true);
                manager->CloseAllPages();
            }
            for (int32_t box = 11; box < 90; ++box)
            {
                APP_HandleMenuMessage(box, 0);
                manager->CloseAllPages();
                APP_MessageBoxCount = 0;
            }
            APP_Shell().localSettings = &m_local;
            ASSERT_FALSE(recording.asked.empty());
            for (const auto& [section, key] : recording.asked)
            {
                // The level list counts its names up to the first one missing; key names are per device.
                if (section == "MapNames" || section == "Keys" || section == "KeysLong")
                    continue;
                EXPECT_STRNE(" ", shipped.Get(section.c_str(), key.c_str())) << section << "/" << key;
            }
            EXPECT_STRNE(" ", shipped.Get("MapNames", "SL_000"));
            for (const char* box : {"SaveOverwriteConfirm", "SaveDeleteConfirm", "SoundApplyConfirm",
                                    "LoadFailed_ReadFailed", "DeleteFailed_ReadOnly"})
                EXPECT_EQ(1u, recording.asked.count({box, "Text"})) << box;
        });
}

} // namespace menulocaltexts_test
