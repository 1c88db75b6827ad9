/*
 * Wraps a recursive pthread mutex: a thread holding it may lock again, and others enter only after
 * as many unlock() calls.
 */
#include <lang/Mutex.h>
#include <pthread.h>

namespace lang
{
class Mutex::MutexImpl : public Object
{
public:
    pthread_mutex_t m_mutex;

    MutexImpl()
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&m_mutex, &attr);
        // Destroying the attributes does not affect the mutex already initialised from them.
        pthread_mutexattr_destroy(&attr);
    }

    ~MutexImpl() override { pthread_mutex_destroy(&m_mutex); }
};

Mutex::Mutex() : m_impl(new MutexImpl)
{
}

Mutex::~Mutex()
{
}

void Mutex::lock()
{
    pthread_mutex_lock(&m_impl->m_mutex);
}

void Mutex::unlock()
{
    pthread_mutex_unlock(&m_impl->m_mutex);
}
} // namespace lang
