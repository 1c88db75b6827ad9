#ifndef HOST_VIEWCONTROLLER_H
#define HOST_VIEWCONTROLLER_H

#include <host/Touch.h>

namespace host
{
class View;

/** What a window asks of its root view controller. */
class ViewController
{
public:
    virtual View* view() const = 0;
    /** An Device::Orientation value from 1 to 4. */
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) = 0;
    /** Touches in the view's points. */
    virtual void touchesBegan(TouchSet const& touches) = 0;
    virtual void touchesMoved(TouchSet const& touches) = 0;
    virtual void touchesEnded(TouchSet const& touches) = 0;
    virtual void touchesCancelled(TouchSet const& touches) = 0;

protected:
    // Windows borrow their controllers.
    ~ViewController() {}
};
} // namespace host

#endif
