#ifndef PF_ALERTBOXLISTENER_H
#define PF_ALERTBOXLISTENER_H

namespace pf
{
class AlertBox;

/** Told the result code when an alert closes. */
class AlertBoxListener
{
public:
    virtual ~AlertBoxListener() {}
    virtual void alertBoxClosed(AlertBox* alertBox, int result) = 0;
};
} // namespace pf

#endif
