#ifndef HOST_ALERTS_H
#define HOST_ALERTS_H

#include <host/RunLoop.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace host
{
/**
 * Modal alerts with ordered buttons. Headless, each alert takes the next scripted answer; with
 * none scripted its first button is pressed. The press always arrives through the run loop,
 * after show() returned, so a caller that pumps the loop never waits forever.
 */
class Alerts : public lang::Object
{
public:
    typedef uint64_t AlertId;

    /** A scripted press: the button with this title, pressed after the delay. */
    struct Answer
    {
        std::string button;
        int64_t delayMicros;
    };

    /** An alert as it was shown, and the button pressed (-1 while it is up or when dismissed). */
    struct Record
    {
        AlertId id;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        int pressed;
    };

    explicit Alerts(RunLoop& loop);
    ~Alerts() override;

    /** Queues the answer for the next alert shown. */
    void script(std::string const& button, int64_t delayMicros = 0);

    /**
     * Shows the alert; buttons must not be empty. onPressed gets the index of the pressed
     * button, through the run loop.
     */
    AlertId show(std::string const& title, std::string const& message, std::vector<std::string> const& buttons,
                 std::function<void(int)> onPressed);
    /** Takes the alert down without a press; nothing is delivered. */
    void dismiss(AlertId id);

    std::vector<Record> const& history() const { return m_history; }

private:
    lang::Ptr<RunLoop> m_loop;
    std::deque<Answer> m_script;
    std::vector<Record> m_history;
    std::vector<std::pair<AlertId, RunLoop::TaskId>> m_open;
    AlertId m_lastId;

    void press(AlertId id, int index, std::function<void(int)> const& onPressed);
};
} // namespace host

#endif
