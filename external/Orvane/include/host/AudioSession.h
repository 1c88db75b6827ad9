#ifndef HOST_AUDIOSESSION_H
#define HOST_AUDIOSESSION_H

#include <lang/Object.h>

namespace host
{
/** The application's audio session; the desktop only keeps whether it is active. */
class AudioSession : public lang::Object
{
public:
    AudioSession() : m_active(false) {}

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

private:
    bool m_active;
};
} // namespace host

#endif
