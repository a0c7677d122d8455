// Runs a test body in a child process whose current folder is the test's folder, with a settings manager
// installed that has read the folder's "Hardware.INI" (the launcher's default one when the folder has none):
// profiles and saves are found relative to it.
#pragma once

#include "pc/app/gamesettings.h"
#include "pc/app/shellstate.h"
#include "pc/launcher/hardwareini.h"
#include "tests/support/folder_child.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

// Fails the test when the child reports a failure.
inline void InFolder(const TempDir& folder, const std::function<void()>& body)
{
    const ChildResult child = RunInFolder(folder.Path(),
                                          [&]
                                          {
                                              if (!std::filesystem::exists("Hardware.INI"))
                                              {
                                                  LCH_WriteDefaultHardwareIni(".\\Hardware.INI");
                                              }
                                              APP_Shell().settings = new GameSettingsMgr;
                                              APP_Shell().settings->ReadHardwareIni();
                                              body();
                                              return ::testing::Test::HasFailure() ? 1 : 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
}
