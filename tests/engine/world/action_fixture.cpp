/*
 * Writes an action kit and everything it names into an archive, loads it back through the engine's
 * loader and renders the result as text. OpenKit and OpenItem replace the archive that was open,
 * LoadKit then reads the kit by kKitKey, and UseKit takes the uses that a later free gives back.
 * RootTrack and ItemOf build descriptions to feed OpenKit. DescribeKit prints no addresses, so the
 * texts of two loads can be compared.
 */
#include "tests/engine/world/action_fixture.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/channelmap.h"
#include "platform/addr32.h"

#include <algorithm>
#include <sstream>

using namespace tvm_tools;

void ActionTest::TearDown()
{
    TrackTest::TearDown();
}

bool ActionTest::OpenKit(const KitDesc& desc)
{
    // The old archive and the loader's maps go first, so a test can open many archives in turn
    // under the same keys.
    BIG_Close();
    LOA_ResetMaps();
    WorldArchive archive;
    WrittenItem forms[2] = {WriteActionKit(desc.slots, Form::Direct), WriteActionKit(desc.slots, Form::Streamed)};
    for (WrittenItem& form : forms)
    {
        // The minimum makes this only ever shorten a form; a plain resize to a larger kitBytes
        // would pad it with zeros.
        form.bytes.resize(std::min(form.bytes.size(), desc.kitBytes));
    }
    archive.Add(kKitKey, forms[0], forms[1]);
    for (const auto& [key, action] : desc.actions)
    {
        archive.Add(key, WriteAction(action, Form::Direct), WriteAction(action, Form::Streamed));
    }
    for (const auto& [key, list] : desc.lists)
    {
        archive.Add(key, WriteEventTrackList(list, Form::Direct), WriteEventTrackList(list, Form::Streamed));
    }
    for (const auto& [key, map] : desc.maps)
    {
        archive.Add(key, WriteChannelMap(map));
    }
    archive.AddWorldBin(kKitKey);
    return Open(archive);
}

bool ActionTest::OpenItem(std::uint32_t key, const WrittenItem& direct, const WrittenItem& streamed)
{
    BIG_Close();
    LOA_ResetMaps();
    return Open(SingleItem(key, direct, streamed));
}

ACT_ActionKit* ActionTest::LoadKit(bool speed)
{
    return static_cast<ACT_ActionKit*>(Load(kKitKey, ACT_LoadActionKit, speed));
}

void ActionTest::UseKit(ACT_ActionKit* kit)
{
    // A use of the kit includes one of each action, so each call needs its own free. Empty slots
    // are passed on as null.
    ++kit->useCount;
    for (std::uint32_t i = 0; i < kit->count; ++i)
    {
        ACT_RetainAction(kit->actions[i]);
    }
}

// 60 frames in steps of 5 give twelve keys of 5 frames and a closing key of duration 0; 12 frames
// give 5, 5 and 2. At speed 1 the key at frame 30 has x = 0.5. The step must be above 0, or the
// loop never moves on.
EveListDesc RootTrack(std::uint16_t frames, float speed, std::uint16_t step)
{
    std::vector<EveEventDesc> events;
    for (std::uint16_t at = 0; at < frames; at = static_cast<std::uint16_t>(at + step))
    {
        const std::uint16_t duration = std::min<std::uint16_t>(step, static_cast<std::uint16_t>(frames - at));
        events.push_back(KeyEvent(duration, PositionKey(speed * at / 60.0f, 0, 0)));
    }
    events.push_back(KeyEvent(0, PositionKey(speed * frames / 60.0f, 0, 0)));
    return OneTrack(0, std::move(events));
}

ActItemDesc ItemOf(std::uint32_t listKey, std::uint8_t repeat)
{
    ActItemDesc item;
    item.lists[0] = listKey;
    item.repeat = repeat;
    return item;
}

// A test compares this text literally, so a change of order or wording here has to be made there
// too.
std::string DescribeKit(const ACT_ActionKit* kit)
{
    std::ostringstream out;
    out << "kit " << kit->count << " use " << kit->useCount << "\n";
    for (std::uint32_t a = 0; a < kit->count; ++a)
    {
        const ACT_Action* action = kit->actions[a];
        if (!action)
        {
            out << " slot " << a << " empty\n";
            continue;
        }
        // The casts print byte fields as numbers; the stream would write them as characters.
        out << " slot " << a << " items " << int(action->itemCount) << " loop " << int(action->loopItem) << " use "
            << action->useCount << "\n";
        for (std::uint32_t i = 0; i < action->itemCount; ++i)
        {
            const ACT_ActionItem& item = action->items[i];
            out << "  item " << i << " speed " << item.speed << " repeat " << int(item.repeat) << " bytes "
                << int(item.second) << "," << int(item.mode) << "," << int(item.flags) << "," << item.word << ","
                << int(item.last) << " lists";
            for (const EVE_TrackList* list : item.lists)
            {
                out << " " << (list ? list->trackCount : -1);
            }
            if (item.channelMap)
            {
                out << " map " << item.channelMap->count;
            }
            if (item.transitions)
            {
                out << " table inc " << item.transitions->increment << ":";
                for (std::uint32_t t = 0; t < item.transitions->count; ++t)
                {
                    // The pair's value is the transition's address as a 32-bit word.
                    const auto* transition = ADDR32_ToPtrAs<const ACT_Transition>(item.transitions->pairs[t].value);
                    out << " " << item.transitions->pairs[t].key << "->" << transition->action << "/"
                        << int(transition->flags) << "/" << int(transition->blend);
                }
            }
            out << "\n";
        }
    }
    return out.str();
}
