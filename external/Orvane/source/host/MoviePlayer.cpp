/*
 * Stands in for a movie player by sending its events on a timer; nothing is decoded or shown.
 * present() sets up both end events, and stopObserving() cancels whatever is still to come.
 * m_players holds just the observed players with their tasks, while m_records keeps an entry for
 * every movie presented.
 */
#include <host/MoviePlayer.h>
#include <sys/stat.h>

namespace host
{
MoviePlayer::MoviePlayer(RunLoop& loop, int64_t playMicros) : m_loop(&loop), m_playMicros(playMicros), m_lastId(0)
{
}

MoviePlayer::~MoviePlayer()
{
    // The tasks capture this, so none may be left to run after the object is gone.
    for (Player const& player : m_players)
        for (RunLoop::TaskId task : player.tasks)
            m_loop->cancel(task);
}

MoviePlayer::PlayerId MoviePlayer::present(std::string const& path, Options const& options,
                                           std::function<void(PlayerId, Event)> observer)
{
    PlayerId const id = ++m_lastId;
    struct stat info;
    bool const found = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    m_records.push_back(Record{id, path, options, found, true, false});
    // Has to come before sendAt(), which looks the id up and posts nothing if it's missing.
    m_players.push_back(Player{id, std::move(observer), {}});
    // A path that is missing or isn't a regular file finishes at once: at time 1000000 with a play
    // time of 3000000, a found file ends at 4000000, a missing one at 1000000.
    int64_t const end = m_loop->now() + (found ? m_playMicros : 0);
    sendAt(id, EVENT_PLAYBACK_FINISHED, end);
    sendAt(id, EVENT_EXITED_FULLSCREEN, end);
    return id;
}

MoviePlayer::Player* MoviePlayer::find(PlayerId id)
{
    for (Player& player : m_players)
        if (player.id == id)
            return &player;
    return nullptr;
}

MoviePlayer::Record* MoviePlayer::record(PlayerId id)
{
    for (Record& r : m_records)
        if (r.id == id)
            return &r;
    return nullptr;
}

void MoviePlayer::sendAt(PlayerId id, Event event, int64_t deadline)
{
    Player* player = find(id);
    if (!player)
        return;
    player->tasks.push_back(m_loop->postAt(deadline, [this, id, event] { deliver(id, event); }));
}

void MoviePlayer::send(PlayerId id, Event event)
{
    sendAt(id, event, m_loop->now());
}

void MoviePlayer::deliver(PlayerId id, Event event)
{
    Player* player = find(id);
    if (!player)
        return;
    // A copy: the observer may stop observing, which drops the player.
    std::function<void(PlayerId, Event)> observer = player->observer;
    if (observer)
        observer(id, event);
}

void MoviePlayer::stopObserving(PlayerId id)
{
    for (auto it = m_players.begin(); it != m_players.end(); ++it)
    {
        if (it->id != id)
            continue;
        for (RunLoop::TaskId task : it->tasks)
            m_loop->cancel(task);
        m_players.erase(it);
        break;
    }
    if (Record* r = record(id))
        r->observing = false;
}

void MoviePlayer::dismiss(PlayerId id)
{
    // Just noted in the record: the posted events still arrive unless stopObserving() is called.
    if (Record* r = record(id))
        r->dismissed = true;
}
} // namespace host
