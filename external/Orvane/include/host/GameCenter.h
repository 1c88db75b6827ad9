#ifndef HOST_GAMECENTER_H
#define HOST_GAMECENTER_H

#include <host/RunLoop.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host
{
/**
 * The leaderboard and achievement views. The desktop has no such service: a view is recorded
 * as presented and stays up until close() (the user), whose outcome reaches the presenter
 * through the run loop.
 */
class GameCenter : public lang::Object
{
public:
    typedef uint64_t ViewId;

    enum View
    {
        VIEW_LEADERBOARD,
        VIEW_ACHIEVEMENTS,
    };

    /** What the view holds when it closes: the category and time scope the user left it on. */
    typedef std::function<void(std::string const& category, int timeScope)> Finished;

    struct Record
    {
        ViewId id;
        View view;
        std::string category;
        int timeScope;
        bool open;
    };

    explicit GameCenter(RunLoop& loop);
    ~GameCenter() override;

    ViewId present(View view, std::string const& category, int timeScope, Finished onFinished);
    /** The user closes the view, leaving it on this category and time scope. */
    void close(ViewId id, std::string const& category, int timeScope);

    std::vector<Record> const& records() const { return m_records; }

private:
    std::vector<Record> m_records;
    std::vector<std::pair<ViewId, Finished>> m_open;
    ViewId m_lastId;
    detail::PostedTasks m_tasks;
};
} // namespace host

#endif
