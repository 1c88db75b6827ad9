#ifndef HOST_EVENTSCRIPT_H
#define HOST_EVENTSCRIPT_H

#include <host/InputEvent.h>
#include <host/RunLoop.h>
#include <lang/Object.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host
{
/**
 * Scripted input: what a user does, and when, as text. One command a line; '#' starts a
 * comment. Times are milliseconds since the previous "wait"; positions are points, from
 * -100000 to 100000; accelerations are in g, from -1000 to 1000.
 *
 *     wait MS                      time passes with the loop running
 *     stall MS                     the main thread is blocked that long (the clock jumps on a
 *                                  virtual clock)
 *     down ID X Y [ID X Y ...]     touches begin (one set); move, up and cancel likewise
 *     rotate O                     the device turns: 1 to 6, or portrait, upside-down,
 *                                  landscape-right (home button right), landscape-left,
 *                                  face-up, face-down
 *     rotate-next                  the device turns on to the next orientation the game follows
 *     resign | activate | quit
 *     accelerate X Y Z
 *     alert BUTTON [MS]            the next alert shown is answered with the button of that
 *                                  title (Ok, Cancel, Yes, No, Abort, Retry, Ignore), MS after
 *                                  it shows (0 by default); unanswered alerts take their first
 *     location LAT LON             the location service reports a position, in degrees
 *     location-fails unknown|denied  the location service reports a failure
 *     movie-length MS              a movie whose file exists plays that long before it ends
 */
class EventScript : public lang::Object
{
public:
    struct Step
    {
        /** Microseconds from the start of play. */
        int64_t at;
        /** 0: deliver the event; above 0: block for that long. */
        int64_t stall;
        InputEvent event;
        int line;
    };

    /** @exception lang::Exception "Input script line {0}: {1}" for a command it cannot read. */
    explicit EventScript(std::string const& text);
    /** @exception lang::Exception when the file cannot be read (or is over 16 MiB), or as above. */
    static EventScript* read(std::string const& path);

    std::vector<Step> const& steps() const { return m_steps; }

    /** Posts every step on the loop at its time from now; events go to the handler. */
    void play(RunLoop& loop, std::function<void(InputEvent const&)> const& handler) const;

private:
    std::vector<Step> m_steps;
};
} // namespace host

#endif
