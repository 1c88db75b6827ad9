/*
 * Keeps a list of interruption listeners and tells them of the beginning and end of an
 * interruption from a run loop task.
 */
#include <host/AudioSession.h>
#include <algorithm>

namespace host
{
AudioSession::AudioSession(RunLoop& loop)
    : m_category(CATEGORY_SOLO_AMBIENT_SOUND), m_active(false), m_tasks(&loop)
{
}

AudioSession::~AudioSession()
{
}

void AudioSession::initialize(InterruptionListener listener, void* userData)
{
    Listener const entry(listener, userData);
    // A listener is its function together with its user data: the same function with other data is
    // a second entry, while an exact repeat is ignored.
    if (!isRegistered(entry))
        m_listeners.push_back(entry);
}

void AudioSession::removeInterruptionListener(InterruptionListener listener, void* userData)
{
    Listener const entry(listener, userData);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), entry), m_listeners.end());
}

void AudioSession::beginInterruption()
{
    interrupt(BEGIN_INTERRUPTION);
}

void AudioSession::endInterruption()
{
    interrupt(END_INTERRUPTION);
}

void AudioSession::interrupt(uint32_t state)
{
    m_tasks.post([this, state] {
        // A listener may remove another (or itself) while it is told.
        std::vector<Listener> const listeners = m_listeners;
        // The copy keeps the iteration valid, and the check against the live list skips those
        // removed meanwhile. One added during the round waits for the next interruption.
        for (Listener const& listener : listeners)
            if (isRegistered(listener))
                listener.first(listener.second, state);
    });
}

bool AudioSession::isRegistered(Listener const& listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}
} // namespace host
