#ifndef HOST_MOVIEPLAYER_H
#define HOST_MOVIEPLAYER_H

#include <host/RunLoop.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host
{
/**
 * The full-screen movie player. The desktop shows nothing: a player records its file and
 * ends after the set time, or at once when the file is missing. Ending sends its observer
 * the two platform notifications, playback finished and then full screen left, each through
 * the run loop.
 */
class MoviePlayer : public lang::Object
{
public:
    typedef uint64_t PlayerId;

    enum Event
    {
        EVENT_PLAYBACK_FINISHED,
        EVENT_EXITED_FULLSCREEN,
    };

    struct Options
    {
        bool fitAspect;
        bool controlsHidden;
    };

    struct Record
    {
        PlayerId id;
        std::string path;
        Options options;
        bool fileFound;
        bool observing;
        bool dismissed;
    };

    MoviePlayer(RunLoop& loop, int64_t playMicros);
    ~MoviePlayer() override;

    /** Presents a player for the file; the observer gets its notifications until stopObserving. */
    PlayerId present(std::string const& path, Options const& options, std::function<void(PlayerId, Event)> observer);
    void stopObserving(PlayerId id);
    void dismiss(PlayerId id);

    /** How long a movie whose file exists plays, for the players presented from now on. */
    void setPlayMicros(int64_t micros) { m_playMicros = micros; }

    /** Sends the notification now, as the platform does when the user leaves early. */
    void send(PlayerId id, Event event);

    std::vector<Record> const& records() const { return m_records; }

private:
    struct Player
    {
        PlayerId id;
        std::function<void(PlayerId, Event)> observer;
        std::vector<RunLoop::TaskId> tasks;
    };

    lang::Ptr<RunLoop> m_loop;
    int64_t m_playMicros;
    std::vector<Record> m_records;
    std::vector<Player> m_players;
    PlayerId m_lastId;

    Player* find(PlayerId id);
    Record* record(PlayerId id);
    void deliver(PlayerId id, Event event);
    void sendAt(PlayerId id, Event event, int64_t deadline);
};
} // namespace host

#endif
