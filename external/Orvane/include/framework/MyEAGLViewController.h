#ifndef FRAMEWORK_MYEAGLVIEWCONTROLLER_H
#define FRAMEWORK_MYEAGLVIEWCONTROLLER_H

#include <framework/MyEAGLView.h>
#include <framework/TouchEvent.h>
#include <gr/Context.h>
#include <host/ViewController.h>
#include <lang/Ptr.h>
#include <vector>

namespace framework
{
/**
 * Owns the GL view on screen: turns the platform's touches into TouchEvents for the App (in
 * pixels: points times the content scale, truncated), lets the first finger act as the mouse
 * with LBUTTON, and decides the interface orientations. Main thread only.
 */
class MyEAGLViewController final : public host::ViewController
{
public:
    /** Reads the system version from the installed host::Platform. */
    MyEAGLViewController(MyEAGLView* view, std::vector<gr::Context::OrientationType> const& allowedOrientations);
    ~MyEAGLViewController();

    host::View* view() const override { return m_view; }
    void setContext(gr::Context* context) { m_grContext = context; }

    /** No touch is the mouse until a new one begins. */
    void resetTouches() { m_singleTouch = NO_TOUCH; }
    /** The touch acting as the mouse; NO_TOUCH when none. */
    TouchEvent::Id singleTouch() const { return m_singleTouch; }

    /** Touches arriving while no App exists are dropped. */
    void touchesBegan(host::TouchSet const& touches) override;
    void touchesMoved(host::TouchSet const& touches) override;
    void touchesEnded(host::TouchSet const& touches) override;
    void touchesCancelled(host::TouchSet const& touches) override;

    /**
     * With no allowed orientations, the two landscape ones; otherwise those listed. Upside down
     * never on a phone, nor where the system does not say what the device is.
     */
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    /** Touch identities are never 0. */
    static constexpr TouchEvent::Id NO_TOUCH = 0;

private:
    TouchEvent::Id m_singleTouch;
    bool m_contentScaleFactorSupported;
    std::vector<gr::Context::OrientationType> m_allowedOrientations;
    gr::Context* m_grContext;
    lang::Ptr<MyEAGLView> m_view;

    void translate(host::TouchSet const& touches, host::TouchPhase phase);
};
} // namespace framework

#endif
