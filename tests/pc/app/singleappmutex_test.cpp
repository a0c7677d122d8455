/*
 * Checks how SingleAppMutex reports a name that is already held, both inside one process and
 * between processes. Other processes hold or probe the name while the test's own process looks at
 * AlreadyExisted: 1 when the name was there, 0 when it was free or could not be created. The first
 * three tests declare a RuntimeDirScope before any holder, so it is destroyed after the local
 * ones.
 */
#include "pc/app/log.h"
#include "pc/app/singleappmutex.h"
#include "platform/sync.h"
#include "tests/support/folder_child.h"
#include "tests/support/other_process.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace singleappmutex_test
{
// Another process that holds the name through SingleAppMutex until it ends.
class HeldByOther : public OtherProcess
{
public:
    // The mutex is never deleted on purpose: a local one would be destroyed when the function
    // returns, and the name has to stay held until the process ends.
    explicit HeldByOther(const char* name) : OtherProcess([name] { new SingleAppMutex(name); }) {}
};

TEST(SingleAppMutex, TheSecondHolderSeesTheNameExisted)
{
    RuntimeDirScope runtime;
    HeldByOther first("TVM_Game");
    SingleAppMutex second("TVM_Game");
    EXPECT_EQ(second.AlreadyExisted(), 1);
    // Taken while the other process and second both hold the name, so a holder that found the name
    // existing does not change the answer for the next.
    SingleAppMutex third("TVM_Game");
    EXPECT_EQ(third.AlreadyExisted(), 1);
}

TEST(SingleAppMutex, TheNameIsFreeAgainOnceItsHolderEnds)
{
    RuntimeDirScope runtime;
    for (bool crash : {false, true})
    {
        SCOPED_TRACE(crash ? "killed" : "exited");
        HeldByOther holder("TVM_Game");
        // Both ends must free the name, a kill as well as a normal exit. The cast drops Join's
        // result so that both branches are void.
        crash ? holder.Kill() : static_cast<void>(holder.Join());
        SingleAppMutex next("TVM_Game");
        EXPECT_EQ(next.AlreadyExisted(), 0);
    }
}

TEST(SingleAppMutex, ARefusedHolderLeavesTheNameToTheFirst)
{
    RuntimeDirScope runtime;
    // Held by pointer so that it outlives both other processes and is released only by the delete
    // at the end.
    auto* first = new SingleAppMutex("TVM5Launcher");
    EXPECT_EQ(first->AlreadyExisted(), 0);
    OtherProcess refused(
        []
        {
            // Destroyed when this function returns, which must not take the name away from first;
            // the later process checks that.
            SingleAppMutex second("TVM5Launcher");
            EXPECT_EQ(second.AlreadyExisted(), 1);
        });
    EXPECT_EQ(refused.Join(), 0);
    OtherProcess later([] {},
                       []
                       {
                           // Returns 0 when the name still existed, so the Join below expects 0.
                           SingleAppMutex third("TVM5Launcher");
                           return third.AlreadyExisted() == 1 ? 0 : 1;
                       });
    EXPECT_EQ(later.Join(), 0);
    delete first;
}

TEST(SingleAppMutex, ACreationFailureIsLoggedWithTheRuntimeFolderAndItsFault)
{
    TempDir folder;
    // An empty file stands where the runtime folder should be, so creating either mutex fails.
    folder.Write("not-a-folder", "");
    const std::string runtime = (folder.Path() / "not-a-folder").string();
    // Set before the child starts, so that it inherits the variable.
    setenv("TVM_RUNTIME_DIR", runtime.c_str(), 1);
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              APP_LogOpen();
                                              SingleAppMutex first("TVM_Game");
                                              SingleAppMutex second("TVM5Launcher");
                                              // A failed creation reads as 0, the same as a free
                                              // name, so only the log tells the two apart.
                                              EXPECT_EQ(first.AlreadyExisted(), 0);
                                              EXPECT_EQ(second.AlreadyExisted(), 0);
                                              APP_LogClose();
                                              return 0;
                                          });
    unsetenv("TVM_RUNTIME_DIR");
    EXPECT_TRUE(child.exited && child.status == 0);
    // The line names the runtime folder but not the mutex, so the two failures log it twice in the
    // same words.
    const std::string line =
        "SingleApp Mutex Creation Failed : 0x00000005 (runtime folder " + runtime + ": it is not a folder)\n";
    const std::string log = folder.Read("TVM.LOG");
    EXPECT_TRUE(log.ends_with("\n\n" + line + line)) << log;
}

} // namespace singleappmutex_test
