/*
 * Checks that SingletonHolder makes one instance when threads race for it, and that it answers
 * null with a message box once the instance has been destroyed at exit. The race runs in this
 * process and counts constructions. The exit case runs in a child process, because it has to go
 * through a real process exit, and it reports its verdict through the exit status.
 */
#include "Extern/Base/common/src/base/singleton.h"

#include "tests/support/child_process.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace singleton_test
{
struct Counted
{
    static inline std::atomic<int> made{0};
    Counted() { ++made; }
};

Counted* GetCounted()
{
    return SingletonHolder<Counted>::Get(
        "Counted", [] { return new Counted; }, [](Counted* c) { delete c; });
}

struct Late
{
};

Late* GetLate()
{
    return SingletonHolder<Late>::Get(
        "Late", [] { return new Late; }, [](Late* l) { delete l; });
}

TEST(Singleton, EightThreadsRacingTheFirstGetterMakeOneInstance)
{
    std::atomic<bool> go{false};
    Counted* seen[8] = {};
    std::vector<std::thread> threads;
    // Each thread gets its own array element by reference, so the results need no lock and are
    // read after the joins.
    for (Counted*& slot : seen)
    {
        threads.emplace_back(
            [&go, &slot]
            {
                while (!go.load())
                {
                }
                slot = GetCounted();
            });
    }
    // The threads spin until this store, so their first calls to the getter fall close together.
    go = true;
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(Counted::made.load(), 1);
    for (Counted* p : seen)
    {
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(p, seen[0]);
    }
}

TEST(Singleton, GetterAfterExitShowsTheBoxAndAnswersNull)
{
    const ChildResult result = RunInChild(
        []
        {
            // Registered before the instance exists, so it runs after the instance was destroyed at exit.
            InstanceManager::GetInstance();
            PLAT_ClearDialogs();
            std::atexit(
                []
                {
                    const bool gone = GetLate() == nullptr;
                    const auto shown = PLAT_ShownDialogs();
                    const bool boxed = !shown.empty() && shown.back().caption == "FATAL SINGLETON ERROR" &&
                                       shown.back().text.find("singleton instance for class Late but the instance is "
                                                              "NULL") != std::string::npos &&
                                       shown.back().type == (MB_OK | MB_TOPMOST);
                    // The process is already exiting here, so _exit ends it at once with the
                    // verdict: 42 when both checks hold, 3 otherwise.
                    _exit(gone && boxed ? 42 : 3);
                });
            // The instance must exist before exit starts, otherwise a later null would prove
            // nothing; status 4 tells that failure apart from 3.
            if (!GetLate())
            {
                return 4;
            }
            std::exit(0);
        });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 42);
}

} // namespace singleton_test
