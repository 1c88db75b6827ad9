/*
 * Keeps a record of each view presented and the callbacks of those still open. Closing a view
 * marks its record and posts its callback as a task, with the category and time scope it was
 * closed with.
 */
#include <host/GameCenter.h>

namespace host
{
GameCenter::GameCenter(RunLoop& loop) : m_lastId(0), m_tasks(&loop)
{
}

GameCenter::~GameCenter()
{
}

GameCenter::ViewId GameCenter::present(View view, std::string const& category, int timeScope, Finished onFinished)
{
    ViewId const id = ++m_lastId;
    m_records.push_back(Record{id, view, category, timeScope, true});
    m_open.emplace_back(id, std::move(onFinished));
    return id;
}

void GameCenter::close(ViewId id, std::string const& category, int timeScope)
{
    for (auto it = m_open.begin(); it != m_open.end(); ++it)
    {
        if (it->first != id)
            continue;
        // Copied before the erase destroys it. An unknown or already closed id never gets here, so
        // a callback is posted once at most.
        Finished const finished = it->second;
        m_open.erase(it);
        for (Record& record : m_records)
            if (record.id == id)
                record.open = false;
        m_tasks.post([finished, category, timeScope] {
            if (finished)
                finished(category, timeScope);
        });
        return;
    }
}
} // namespace host
