#ifndef HOST_AUDIOSESSION_H
#define HOST_AUDIOSESSION_H

#include <host/RunLoop.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace host
{
/**
 * The application's audio session: its category, whether it is active, and the listeners told
 * when another application interrupts the sound. The desktop is never interrupted on its own:
 * tests and scripted input simulate interruptions, which reach the listeners through the run
 * loop. Unlike the phone's one listener per process, every sound output registers its own and
 * removes it when it goes, so no interruption reaches an output that is gone.
 */
class AudioSession : public lang::Object
{
public:
    /** The interruption states a listener is told, numbered as on the phone. */
    enum InterruptionState
    {
        END_INTERRUPTION = 0,
        BEGIN_INTERRUPTION = 1,
    };

    /** The categories as the phone's four-character codes: "ambi" and "solo". */
    static constexpr uint32_t CATEGORY_AMBIENT_SOUND = 0x616d6269;
    static constexpr uint32_t CATEGORY_SOLO_AMBIENT_SOUND = 0x736f6c6f;

    typedef void (*InterruptionListener)(void* userData, uint32_t interruptionState);

    /** Inactive, in the phone's default category (solo ambient). */
    explicit AudioSession(RunLoop& loop);
    ~AudioSession() override;

    /** Registers the listener with its user data; registering the same pair again changes nothing. */
    void initialize(InterruptionListener listener, void* userData);
    /** An interruption already on its way no longer reaches a listener removed meanwhile. */
    void removeInterruptionListener(InterruptionListener listener, void* userData);
    void setCategory(uint32_t category) { m_category = category; }
    uint32_t category() const { return m_category; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    /** Simulates another application taking the sound (a call) or giving it back. */
    void beginInterruption();
    void endInterruption();

private:
    typedef std::pair<InterruptionListener, void*> Listener;

    std::vector<Listener> m_listeners;
    uint32_t m_category;
    bool m_active;
    detail::PostedTasks m_tasks;

    void interrupt(uint32_t state);
    bool isRegistered(Listener const& listener) const;
};
} // namespace host

#endif
