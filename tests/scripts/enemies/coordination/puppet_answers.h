// The puppet main actor of the enemies' fight scenes, an object of the recording receiver's model: its
// answers to the actors' questions and to the combat manager's information queries come from tables the
// test sets; one other object of that model (a camera, say) may have its requests kept apart instead.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"
#include "tests/support/script_test_models.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace puppet_answers
{
// What the puppet says: the answer's id and its second integer by request id, its information by code (0
// for anything not listed), and the ids of the requests it was asked, in order. The recorder's requests
// are kept as (the id's low 20 bits, the parameter) and answered 0.
struct PuppetTables
{
    std::map<std::int32_t, std::int32_t> answers;
    std::map<std::int32_t, std::int32_t> words;
    std::map<std::int32_t, std::int32_t> info{{scripts::Combat_Manager::kInfoAlliedType, 2}};
    std::vector<std::int32_t> asked;
    scripts::ObjRef recorder = scripts::kNoObject;
    std::vector<std::pair<std::int32_t, std::int32_t>> recorded;

    static std::int32_t Listed(const std::map<std::int32_t, std::int32_t>& table, std::int32_t key)
    {
        const auto found = table.find(key);
        return found == table.end() ? 0 : found->second;
    }
    long Asked(std::int32_t id) const { return std::count(asked.begin(), asked.end(), id); }
    long Recorded(std::int32_t interaction) const
    {
        return std::count_if(recorded.begin(), recorded.end(),
                             [interaction](const auto& r) { return r.first == interaction; });
    }
};
inline PuppetTables g_puppet;

inline void PuppetAnswer(scripts::ObjRef actor, AI_Message* answer, AI_Message* request)
{
    if (actor == g_puppet.recorder)
    {
        g_puppet.recorded.emplace_back(request->id & 0xFFFFF, request->i1);
        answer->id = 0;
        return;
    }
    g_puppet.asked.push_back(request->id);
    answer->id = PuppetTables::Listed(g_puppet.answers, request->id);
    answer->i2 = PuppetTables::Listed(g_puppet.words, request->id);
}

inline void PuppetInform(scripts::ObjRef, std::int32_t code, std::int32_t* out)
{
    *out = PuppetTables::Listed(g_puppet.info, code);
}

// Which information queries the puppet answers (the selector bits of its row); the others get the
// combat manager's default, as for an actor whose model gives no information.
inline constexpr std::uint32_t kNoInformation = 0;

// The puppet's rows in the communication and information tables for the guard's life; made with the
// fixture, so each test starts from the answers above.
class PuppetRows
{
public:
    explicit PuppetRows(std::uint32_t informs = scripts::kEverySelector)
        : m_info{{scene_models::kReceiver.key, PuppetInform, informs}}
    {
        g_puppet = {};
        if (informs != kNoInformation)
        {
            m_infoRows.emplace(scripts::Combat_Manager::InfoTable(), m_info);
        }
    }
    ~PuppetRows()
    {
        m_infoRows.reset();
        g_puppet = {};
    }
    PuppetRows(const PuppetRows&) = delete;
    PuppetRows& operator=(const PuppetRows&) = delete;

private:
    using CommRows = scripts::TestRows<scripts::DispatchTable<scripts::Combat_Manager::CommFn>>;
    using InfoRows = scripts::TestRows<scripts::DispatchTable<scripts::Combat_Manager::InfoFn>>;
    static constexpr scripts::DispatchRow<scripts::Combat_Manager::CommFn> kComm[] = {
        {scene_models::kReceiver.key, PuppetAnswer}};

    const scripts::DispatchRow<scripts::Combat_Manager::InfoFn> m_info[1];
    CommRows m_commRows{scripts::Combat_Manager::CommunicationTable(), kComm};
    std::optional<InfoRows> m_infoRows;
};

} // namespace puppet_answers
