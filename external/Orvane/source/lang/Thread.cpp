/*
 * Runs a functor on its own pthread. The constructor makes a heap copy for the thread, and
 * threadMain deletes it once the call returns or throws; if no thread could be created,
 * startThread deletes it instead. Exceptions other than cancellation end the thread without a
 * report. The join flag makes the destructor either wait for the thread or detach it.
 */
#include <lang/Thread.h>
#include <lang/Exception.h>
#include <lang/ThreadInterruptedException.h>
#include <lang/throwError.h>
#include <cerrno>
#include <cxxabi.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace lang
{
namespace
{
void* threadMain(void* arg)
{
    Functor* func = static_cast<Functor*>(arg);
    try
    {
        (*func)();
    }
    catch (abi::__forced_unwind&)
    {
        // Thread cancellation unwinds as an exception that must not be swallowed.
        delete func;
        throw;
    }
    catch (ThreadInterruptedException&)
    {
    }
    catch (...)
    {
    }
    delete func;
    // Stays outside the try block, because pthread_exit may itself unwind the stack as an
    // exception.
    pthread_exit(nullptr);
}
} // namespace

class Thread::Impl : public Object
{
public:
    pthread_t m_thread;
    bool m_join;

    explicit Impl(bool join) : m_thread(), m_join(join) {}
};

Thread::Thread(Functor const& func, bool join) : m_impl(new Impl(join))
{
    startThread(new Functor(func));
}

Thread::~Thread()
{
    // A pthread keeps its resources after it ends until it is joined or detached, so one of the
    // two must happen.
    if (m_impl->m_join)
        pthread_join(m_impl->m_thread, nullptr);
    else
        pthread_detach(m_impl->m_thread);
}

void Thread::startThread(Functor* func)
{
    if (pthread_create(&m_impl->m_thread, nullptr, threadMain, func) != 0)
    {
        delete func;
        // Thrown out of the constructor, this keeps ~Thread from running, so no thread that was
        // never created gets joined.
        throwError(Exception(Format("Creating thread failed")));
    }
}

int Thread::priority() const
{
    int policy = 0;
    sched_param param = {};
    pthread_getschedparam(m_impl->m_thread, &policy, &param);
    return param.sched_priority;
}

void Thread::setPriority(int priority)
{
    int policy = 0;
    sched_param param = {};
    if (pthread_getschedparam(m_impl->m_thread, &policy, &param) != 0)
        return;
    param.sched_priority = priority;
    // Normal Linux threads refuse any priority but 0; the thread then runs as before.
    pthread_setschedparam(m_impl->m_thread, policy, &param);
}

void Thread::sleep(unsigned int millis)
{
    // nanosleep takes any duration (usleep may refuse a second or more).
    timespec left;
    // nanosleep requires tv_nsec below one billion, hence the split: 2500 ms becomes 2 s and
    // 500000000 ns.
    left.tv_sec = static_cast<time_t>(millis / 1000);
    left.tv_nsec = static_cast<long>(millis % 1000) * 1000000L;
    // An interrupted nanosleep stores the unslept time in left, so the next round waits only for
    // the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
}

void Thread::yield()
{
    sched_yield();
}
} // namespace lang
