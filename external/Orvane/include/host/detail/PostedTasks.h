#ifndef HOST_DETAIL_POSTEDTASKS_H
#define HOST_DETAIL_POSTEDTASKS_H

#include <host/RunLoop.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <functional>
#include <map>

namespace host
{
namespace detail
{
/**
 * The tasks an object has posted on the run loop and that must not outlive it: those still
 * queued are cancelled when it goes. A member of the object, so its tasks may use it freely.
 */
class PostedTasks
{
public:
    /** loop may be null for an owner that has none; post() then must not be called. */
    explicit PostedTasks(RunLoop* loop);
    ~PostedTasks();
    PostedTasks(PostedTasks const&) = delete;
    PostedTasks& operator=(PostedTasks const&) = delete;

    RunLoop* loop() const { return m_loop; }
    /** Runs the task on the loop's next pass, unless this goes first; returns a key for cancel(). */
    uint64_t post(std::function<void()> task);
    /** Drops the task of the key unless it has started; false when it has or the key is unknown. */
    bool cancel(uint64_t key);

private:
    lang::Ptr<RunLoop> m_loop;
    /** Our own key for each queued task, to the loop's id for it. */
    std::map<uint64_t, RunLoop::TaskId> m_queued;
    uint64_t m_lastKey;
};
} // namespace detail
} // namespace host

#endif
