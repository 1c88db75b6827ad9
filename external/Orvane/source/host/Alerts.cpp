/*
 * Answers alerts without a user. script queues answers, and show takes the oldest, works out which
 * button it means and schedules press on the run loop. press notes the result in the history and
 * calls the callback, while dismiss and the destructor cancel presses still pending.
 */
#include <host/Alerts.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <algorithm>

namespace host
{
Alerts::Alerts(RunLoop& loop) : m_loop(&loop), m_lastId(0)
{
}

Alerts::~Alerts()
{
    for (auto const& open : m_open)
        m_loop->cancel(open.second);
}

void Alerts::script(std::string const& button, int64_t delayMicros)
{
    ORV_ASSERT(delayMicros >= 0);
    m_script.push_back(Answer{button, delayMicros});
}

Alerts::AlertId Alerts::show(std::string const& title, std::string const& message, std::vector<std::string> const& buttons,
                             std::function<void(int)> onPressed)
{
    // The first button is the fallback answer, so there must be one.
    ORV_ASSERT(!buttons.empty());
    AlertId const id = ++m_lastId;
    // The -1 means not pressed, and stays if the alert is dismissed.
    m_history.push_back(Record{id, title, message, buttons, -1});
    int index = 0;
    int64_t delay = 0;
    if (m_script.empty())
        lang::Debug::printf("Alert \"%s\": nothing scripted, pressing \"%s\"\n", title.c_str(), buttons[0].c_str());
    else
    {
        Answer const answer = m_script.front();
        m_script.pop_front();
        auto const found = std::find(buttons.begin(), buttons.end(), answer.button);
        // With buttons "Cancel" and "OK", the answer "OK" gives index 1. An unknown name gives 0,
        // but still uses up the answer and keeps its delay.
        if (found == buttons.end())
            lang::Debug::printf("Alert \"%s\" has no button \"%s\", pressing \"%s\"\n", title.c_str(), answer.button.c_str(),
                                buttons[0].c_str());
        else
            index = static_cast<int>(found - buttons.begin());
        delay = answer.delayMicros;
    }
    RunLoop::TaskId const task = m_loop->postAfter(delay, [this, id, index, onPressed] { press(id, index, onPressed); });
    m_open.emplace_back(id, task);
    return id;
}

void Alerts::press(AlertId id, int index, std::function<void(int)> const& onPressed)
{
    // Closed before the callback runs, so a callback that dismisses this alert finds nothing to
    // cancel.
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(), [id](auto const& o) { return o.first == id; }), m_open.end());
    for (Record& record : m_history)
        if (record.id == id)
            record.pressed = index;
    if (onPressed)
        onPressed(index);
}

void Alerts::dismiss(AlertId id)
{
    for (auto it = m_open.begin(); it != m_open.end(); ++it)
    {
        if (it->first != id)
            continue;
        // The callback went with the task, so a dismissed alert never reports a button.
        m_loop->cancel(it->second);
        m_open.erase(it);
        return;
    }
}
} // namespace host
