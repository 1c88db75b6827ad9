#ifndef LANG_THREAD_H
#define LANG_THREAD_H

#include <lang/Functor.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace lang
{
/**
 * A POSIX thread running its own clone of a callable. An exception that escapes the
 * callable is dropped and ends the thread.
 */
class Thread : public Object
{
public:
    /**
     * Starts the thread at once.
     * @param join When true, the destructor waits for the thread to end.
     * @exception Exception "Creating thread failed"
     */
    Thread(Functor const& func, bool join);
    /** Waits for the thread when asked to at construction; otherwise it runs on. */
    ~Thread() override;

    /** The thread's scheduling priority. */
    int priority() const;
    /**
     * Sets the scheduling priority, keeping the policy. A priority that the system refuses
     * (normal Linux threads allow only 0) leaves the thread as it was.
     */
    void setPriority(int priority);

    /** Sleeps the calling thread for the given number of milliseconds. */
    static void sleep(unsigned int millis);
    /** Gives up the processor. */
    static void yield();

private:
    class Impl;
    Ptr<Impl> m_impl;

    void startThread(Functor* func);

    Thread(Thread const&) = delete;
    Thread& operator=(Thread const&) = delete;
};
} // namespace lang

#endif
