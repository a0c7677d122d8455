// Dispatch by the actor's model: one constant table per dispatcher, a row per model it knows, in the
// dispatcher's fixed test order. A row gives the model's key and the procedure that answers for it (a
// model recognised and left alone has a procedure that gives the dispatcher's answer for it and nothing
// else); a row may serve only some selectors of a shared table. The keys are resolved once per world
// generation into the table's cache; an actor runs a row's model when its instance's model is the cached
// one. No row: the caller gives its default. Other folders add their models' rows to the tables; tests add
// rows of their own models through a guard, after the constant ones.
#pragma once

#include "engine/ai/aiscript.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/keycache.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

namespace scripts
{

inline constexpr std::uint32_t kEverySelector = 0xFFFFFFFFu;

template <class Fn> struct DispatchRow
{
    std::uint32_t modelKey;
    Fn call;
    std::uint32_t serves = kEverySelector; // the selector bits the row answers
    bool operator==(const DispatchRow&) const = default;
};

// Takes one copy of each of the rows out of the test rows, the latest first, so that an inner guard's
// leaving keeps an outer guard's rows.
template <class Row> void EraseTestRows(std::vector<Row>& testRows, std::span<const Row> rows)
{
    for (const Row& row : rows)
    {
        for (auto it = testRows.rbegin(); it != testRows.rend(); ++it)
        {
            if (*it == row)
            {
                testRows.erase(std::next(it).base());
                break;
            }
        }
    }
}

template <class Fn> class DispatchTable
{
public:
    using RowType = DispatchRow<Fn>;
    DispatchTable(const char* name, std::span<const DispatchRow<Fn>> rows) : m_name(name), m_rows(rows) {}

    // The first row whose model the object runs and that serves the selector; null when none.
    const DispatchRow<Fn>* Find(const OBJ_GameObject* actor, std::uint32_t selector = kEverySelector)
    {
        const AI_Instance* instance = actor && actor->extended ? actor->extended->ai : nullptr;
        if (!instance)
        {
            return nullptr;
        }
        Refresh();
        if (const DispatchRow<Fn>* row = Match(instance->model, selector))
        {
            return row;
        }
        // A model loaded since the keys were resolved is not in the cache yet: the rows without a model
        // are resolved again, once for each model met without a row.
        if (std::find(m_checked.begin(), m_checked.end(), instance->model) != m_checked.end())
        {
            return nullptr;
        }
        m_checked.push_back(instance->model);
        for (std::size_t i = 0; i < m_models.size(); ++i)
        {
            if (!m_models[i])
            {
                m_models[i] = ADDR32_ToPtrAs<AI_Model>(ResolveChecked({42, RowAt(i).modelKey}));
            }
        }
        return Match(instance->model, selector);
    }
    const char* name() const { return m_name; }
    std::span<const DispatchRow<Fn>> rows() const { return m_rows; }

    // Test rows, after the constant ones (TestRows).
    void AddTestRows(std::span<const DispatchRow<Fn>> rows)
    {
        m_testRows.insert(m_testRows.end(), rows.begin(), rows.end());
        m_stamp = kStale;
    }
    void RemoveTestRows(std::span<const DispatchRow<Fn>> rows)
    {
        EraseTestRows(m_testRows, rows);
        m_stamp = kStale;
    }

private:
    static constexpr std::uint32_t kStale = 0xFFFFFFFFu;

    const DispatchRow<Fn>& RowAt(std::size_t i) const
    {
        return i < m_rows.size() ? m_rows[i] : m_testRows[i - m_rows.size()];
    }
    const DispatchRow<Fn>* Match(const AI_Model* model, std::uint32_t selector) const
    {
        for (std::size_t i = 0; i < m_models.size(); ++i)
        {
            const DispatchRow<Fn>& row = RowAt(i);
            if (m_models[i] && model == m_models[i] && (row.serves & selector))
            {
                return &row;
            }
        }
        return nullptr;
    }

    void Refresh()
    {
        if (!AI_NeedsResolve(&m_stamp))
        {
            return;
        }
        m_models.clear();
        m_checked.clear();
        for (const DispatchRow<Fn>& row : m_rows)
        {
            m_models.push_back(ADDR32_ToPtrAs<AI_Model>(ResolveChecked({42, row.modelKey})));
        }
        for (const DispatchRow<Fn>& row : m_testRows)
        {
            m_models.push_back(ADDR32_ToPtrAs<AI_Model>(ResolveChecked({42, row.modelKey})));
        }
    }

    const char* m_name;
    std::span<const DispatchRow<Fn>> m_rows;
    std::vector<DispatchRow<Fn>> m_testRows;
    std::vector<const AI_Model*> m_models;
    // The models already looked for among the rows without a model in this generation.
    std::vector<const AI_Model*> m_checked;
    std::uint32_t m_stamp = kStale;
};

// A test's rows in a table for the guard's life, after the rows already there: any table with
// AddTestRows and RemoveTestRows.
template <class Table> class TestRows
{
public:
    TestRows(Table& table, std::span<const typename Table::RowType> rows) : m_table(table), m_rows(rows)
    {
        m_table.AddTestRows(rows);
    }
    ~TestRows() { m_table.RemoveTestRows(m_rows); }
    TestRows(const TestRows&) = delete;
    TestRows& operator=(const TestRows&) = delete;

private:
    Table& m_table;
    std::span<const typename Table::RowType> m_rows;
};

} // namespace scripts
