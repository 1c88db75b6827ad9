#ifndef LANG_MUTEX_H
#define LANG_MUTEX_H

#include <lang/Object.h>
#include <lang/Ptr.h>

namespace lang
{
/** Recursive mutex: the owning thread may lock it again; each lock needs its unlock. */
class Mutex
{
public:
    /** Locks the mutex for the lifetime of the scope. */
    class Lock
    {
    public:
        explicit Lock(Mutex& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
        ~Lock() { m_mutex->unlock(); }

    private:
        Mutex* m_mutex;

        Lock(Lock const&) = delete;
        Lock& operator=(Lock const&) = delete;
    };

    Mutex();
    ~Mutex();

    void lock();
    void unlock();

private:
    class MutexImpl;
    Ptr<MutexImpl> m_impl;

    Mutex(Mutex const&) = delete;
    Mutex& operator=(Mutex const&) = delete;
};
} // namespace lang

#endif
