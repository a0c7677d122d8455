#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace channellist_test
{
// Objects 0 and 1 are plain, object 2 is a channel: a list's release frees the channels it holds up to the
// first live object that is not one.
constexpr std::uint32_t kIdentities[] = {OBJ_ID_BASE_DATA, OBJ_ID_BASE_DATA, OBJ_ID_BASE_DATA | OBJ_ID_CHANNEL};
constexpr int kObjectCount = 3;
constexpr int kListCount = 2;
constexpr int kFreeSlot = -1;

enum class Op
{
    Add,     // the object goes at the list's next position
    Release, // the list's last use goes
    Remove,  // the object is freed
};

struct Step
{
    Op op;
    int list;
    int object;
};

struct ForgetCase
{
    const char* name;
    std::vector<Step> steps;
    std::vector<int> entries[kListCount]; // by object, of each list not released
    std::vector<int> alive;               // the objects that the steps left alive
};

std::vector<int> EntriesOf(const ANI_ChannelList* list, OBJ_GameObject* const* objects)
{
    std::vector<int> entries;
    for (std::uint32_t i = 0; i < ANI_GetChannelCount(list); ++i)
    {
        const OBJ_GameObject* entry = ANI_GetChannel(list, i);
        entries.push_back(entry ? static_cast<int>(std::find(objects, objects + kObjectCount, entry) - objects)
                                : kFreeSlot);
    }
    return entries;
}

// A freed object leaves every list still holding it, however often and however late it went in, and no
// list that was released before: the sanitizers see a released list read, a stale entry shows its object.
TEST(ChannelListTest, AFreedObjectLeavesTheListsThatStillHoldIt)
{
    const ForgetCase cases[] = {
        {"freed from its list", {{Op::Add, 0, 0}, {Op::Add, 0, 1}, {Op::Remove, 0, 0}}, {{kFreeSlot, 1}, {}}, {1, 2}},
        {"twice in one list",
         {{Op::Add, 0, 0}, {Op::Add, 0, 1}, {Op::Add, 0, 0}, {Op::Remove, 0, 0}},
         {{kFreeSlot, 1, kFreeSlot}, {}},
         {1, 2}},
        {"in two lists",
         {{Op::Add, 0, 0}, {Op::Add, 1, 1}, {Op::Add, 1, 0}, {Op::Remove, 0, 0}},
         {{kFreeSlot}, {1, kFreeSlot}},
         {1, 2}},
        {"freed after its list was released", {{Op::Add, 0, 0}, {Op::Release, 0, 0}, {Op::Remove, 0, 0}}, {}, {1, 2}},
        {"freed after a release whose walk stopped before it",
         {{Op::Add, 0, 2},
          {Op::Add, 0, 0},
          {Op::Add, 0, 1},
          {Op::Release, 0, 0},
          {Op::Remove, 0, 1},
          {Op::Remove, 0, 0}},
         {},
         {}},
        {"re-entering a list after its list was released",
         {{Op::Add, 0, 0}, {Op::Release, 0, 0}, {Op::Add, 1, 0}, {Op::Remove, 0, 0}},
         {{}, {kFreeSlot}},
         {1, 2}},
        {"freed after one of its two lists was released",
         {{Op::Add, 0, 0}, {Op::Add, 1, 0}, {Op::Release, 0, 0}, {Op::Remove, 0, 0}},
         {{}, {kFreeSlot}},
         {1, 2}},
        {"left one list by its release, still in another",
         {{Op::Add, 0, 0},
          {Op::Add, 0, 1},
          {Op::Add, 1, 1},
          {Op::Remove, 0, 0},
          {Op::Release, 0, 0},
          {Op::Remove, 0, 1}},
         {{}, {kFreeSlot}},
         {2}},
        {"a channel that one list's release frees, held by another",
         {{Op::Add, 0, 2}, {Op::Add, 1, 1}, {Op::Add, 1, 2}, {Op::Release, 0, 0}},
         {{}, {1, kFreeSlot}},
         {0, 1}},
    };
    for (const ForgetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AllocBalance balance;
        OBJ_GameObject* objects[kObjectCount];
        for (int i = 0; i < kObjectCount; ++i)
        {
            objects[i] = OBJ_GameObject_Create(kIdentities[i]);
        }
        ANI_ChannelList* lists[kListCount];
        for (ANI_ChannelList*& list : lists)
        {
            list = ANI_CreateChannelList();
            ++list->useCount;
        }
        for (const Step& step : c.steps)
        {
            switch (step.op)
            {
            case Op::Add:
                ANI_AddChannel(lists[step.list], objects[step.object]);
                break;
            case Op::Release:
                ANI_ReleaseChannelList(lists[step.list], 0);
                lists[step.list] = nullptr;
                break;
            case Op::Remove:
                OBJ_GameObject_Remove(objects[step.object], 0);
                break;
            }
        }
        for (int l = 0; l < kListCount; ++l)
        {
            if (lists[l])
            {
                EXPECT_EQ(EntriesOf(lists[l], objects), c.entries[l]) << "list " << l;
            }
        }
        // The survivors first: each leaves the lists, which then free nothing more.
        for (int i : c.alive)
        {
            OBJ_GameObject_Remove(objects[i], 0);
        }
        for (ANI_ChannelList* list : lists)
        {
            EXPECT_TRUE(!list || EntriesOf(list, objects) == std::vector<int>(ANI_GetChannelCount(list), kFreeSlot));
            ANI_ReleaseChannelList(list, 0);
        }
        EXPECT_TRUE(balance.AtStart());
    }
}

} // namespace channellist_test
