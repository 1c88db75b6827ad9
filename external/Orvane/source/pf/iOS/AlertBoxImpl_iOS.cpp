/*
 * Shows a modal alert on top of an asynchronous platform API. The type selects button titles and
 * matching result codes, the platform's callback records the pressed index in a shared delegate,
 * and show() pumps the run loop until that has happened. The index is then translated to a result
 * code, which goes to the listener first and then to the caller.
 */
#include "AlertBoxImpl_iOS.h"
#include <host/Platform.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace pf
{
namespace
{
// Parallel lists: the button at position i closes the alert with results[i], so both must keep the
// same length and order.
struct ButtonSet
{
    std::vector<std::string> titles;
    std::vector<int> results;
};

ButtonSet buttonSet(int type)
{
    switch (type)
    {
    case AlertBox::TYPE_OK_CANCEL:
        return {{"Ok", "Cancel"}, {AlertBox::RESULT_OK, AlertBox::RESULT_CANCEL}};
    case AlertBox::TYPE_ABORT_RETRY_IGNORE:
        return {{"Abort", "Retry", "Ignore"}, {AlertBox::RESULT_ABORT, AlertBox::RESULT_RETRY, AlertBox::RESULT_IGNORE}};
    case AlertBox::TYPE_YES_NO:
        return {{"Yes", "No"}, {AlertBox::RESULT_YES, AlertBox::RESULT_NO}};
    case AlertBox::TYPE_RETRY_CANCEL:
        return {{"Retry", "Cancel"}, {AlertBox::RESULT_RETRY, AlertBox::RESULT_CANCEL}};
    default:
        // Type 0, and any unknown type: an alert without a button could never close.
        return {{"Ok"}, {AlertBox::RESULT_OK}};
    }
}

// Holds the outcome of one alert, shared between the waiting show() and the button callback.
class AlertViewDelegate : public lang::Object
{
public:
    bool m_isDone;
    int m_buttonIndex;
    AlertBoxImpl* m_alertBoxImpl;

    explicit AlertViewDelegate(AlertBoxImpl* impl) : m_isDone(false), m_buttonIndex(0), m_alertBoxImpl(impl) {}
};

// Takes the alert down when show() is left by an exception from a callback run meanwhile.
class AlertGuard
{
public:
    AlertGuard(host::Alerts& alerts, host::Alerts::AlertId id, AlertViewDelegate const& delegate)
        : m_alerts(alerts), m_id(id), m_delegate(delegate)
    {
    }
    ~AlertGuard()
    {
        // After a button press the alert is already closed, so only an unfinished one is
        // dismissed.
        if (!m_delegate.m_isDone)
            m_alerts.dismiss(m_id);
    }

private:
    host::Alerts& m_alerts;
    host::Alerts::AlertId m_id;
    AlertViewDelegate const& m_delegate;
};

// Pause between two run loop passes, 10 ms, which keeps the waiting loop from spinning.
int64_t const PUMP_PAUSE_MICROS = 10000;
} // namespace

std::vector<std::string> AlertBoxImpl::buttonsOf(int type)
{
    return buttonSet(type).titles;
}

int AlertBoxImpl::resultOf(int type, int buttonIndex)
{
    ButtonSet const set = buttonSet(type);
    // An index outside the set gives RESULT_OK; within it, TYPE_YES_NO with index 1 gives
    // RESULT_NO.
    if (buttonIndex < 0 || buttonIndex >= static_cast<int>(set.results.size()))
        return AlertBox::RESULT_OK;
    return set.results[buttonIndex];
}

int AlertBoxImpl::show(AlertBox* alertBox, std::string const& title, std::string const& message, int type,
                       AlertBoxListener* listener)
{
    host::Platform& platform = host::Platform::current();
    host::RunLoop& loop = platform.runLoop();
    lang::Ptr<AlertViewDelegate> delegate = new AlertViewDelegate(this);
    // The callback captures the counted pointer, so the delegate stays alive even if show() has
    // been left by an exception.
    host::Alerts::AlertId const id = platform.alerts().show(title, message, buttonsOf(type), [delegate](int index) {
        delegate->m_buttonIndex = index;
        delegate->m_isDone = true;
    });
    {
        // The inner scope ends the guard before the listener is called, so it covers only the
        // wait.
        AlertGuard const guard(platform.alerts(), id, *delegate);
        // Modal: the caller waits here while the run loop keeps delivering.
        while (!delegate->m_isDone)
        {
            loop.runOnce();
            // The pass above may have delivered the button press; checking again avoids one
            // needless pause.
            if (!delegate->m_isDone)
                loop.clock().waitUntil(loop.now() + PUMP_PAUSE_MICROS);
        }
    }
    int const result = resultOf(type, delegate->m_buttonIndex);
    if (listener)
        listener->alertBoxClosed(alertBox, result);
    return result;
}
} // namespace pf
