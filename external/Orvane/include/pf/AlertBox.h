#ifndef PF_ALERTBOX_H
#define PF_ALERTBOX_H

#include <pf/AlertBoxListener.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
class AlertBoxImpl;

/** The modal alert box. */
class AlertBox : public lang::Object
{
public:
    /** Button sets. */
    enum Type
    {
        TYPE_OK = 0,
        TYPE_OK_CANCEL = 1,
        TYPE_ABORT_RETRY_IGNORE = 2,
        TYPE_YES_NO = 3,
        TYPE_RETRY_CANCEL = 4,
    };

    /** Result codes. */
    enum Result
    {
        RESULT_OK = 1,
        RESULT_CANCEL = 2,
        RESULT_ABORT = 3,
        RESULT_RETRY = 4,
        RESULT_IGNORE = 5,
        RESULT_YES = 6,
        RESULT_NO = 7,
    };

    AlertBox();
    ~AlertBox() override;

    /**
     * Shows the alert with the buttons of the type and returns the result code of the pressed
     * one, after telling the listener when there is one. A type outside 0 to 4 gets the single
     * "Ok" button. Callbacks and frames keep arriving through the run loop meanwhile.
     */
    int show(std::string const& title, std::string const& message, int type, AlertBoxListener* listener);

private:
    lang::Ptr<AlertBoxImpl> m_impl;
};
} // namespace pf

#endif
