/*
 * Runs alert boxes against the scripted host platform and checks buttons, result codes, the
 * listener and the run loop. A test scripts the answer first and then calls show, which returns
 * only once the alert has closed and hands back the code of the pressed button. Meanwhile the loop
 * keeps running callbacks, and an exception from one of them leaves through show.
 */
#include "PlatformFixture.h"
#include "iOS/AlertBoxImpl_iOS.h"
#include <pf/AlertBox.h>
#include <lang/Exception.h>

using pf::AlertBox;

namespace
{
class AlertBoxFixture : public PlatformFixture
{
protected:
    int show(int type, std::string const& button, pf::AlertBoxListener* listener = nullptr)
    {
        // The answer has to be scripted before show, because show does not return until the alert
        // is answered.
        platform().alerts().script(button);
        lang::Ptr<AlertBox> box = new AlertBox;
        return box->show("Title", "Message", type, listener);
    }
};

// A code belongs to the button, not to its position: Retry gives 4 both as the second button of
// type 2 and as the first of type 4.
TEST_F(AlertBoxFixture, EachButtonGivesItsResultCode)
{
    struct Case
    {
        int type;
        char const* button;
        int result;
    } const cases[] = {
        {0, "Ok", 1},    {1, "Ok", 1},    {1, "Cancel", 2},  {2, "Abort", 3}, {2, "Retry", 4},
        {2, "Ignore", 5}, {3, "Yes", 6},  {3, "No", 7},      {4, "Retry", 4}, {4, "Cancel", 2},
    };
    for (Case const& c : cases)
        EXPECT_EQ(show(c.type, c.button), c.result) << "type " << c.type << ", " << c.button;
}

TEST_F(AlertBoxFixture, ButtonsAppearInTheirOrder)
{
    struct Case
    {
        int type;
        std::vector<std::string> buttons;
    } const cases[] = {
        {0, {"Ok"}}, {1, {"Ok", "Cancel"}}, {2, {"Abort", "Retry", "Ignore"}}, {3, {"Yes", "No"}}, {4, {"Retry", "Cancel"}},
        // Outside the known types an alert still gets a button, so it can close.
        {7, {"Ok"}}, {-1, {"Ok"}},
    };
    for (Case const& c : cases)
    {
        // Some of these types have no Ok button. The alert then closes with its first button,
        // which does not matter here, as only the recorded contents are compared.
        show(c.type, "Ok");
        // Stops the test before back() is called on an empty history.
        ASSERT_FALSE(platform().alerts().history().empty());
        host::Alerts::Record const& shown = platform().alerts().history().back();
        EXPECT_EQ(shown.buttons, c.buttons) << "type " << c.type;
        EXPECT_EQ(shown.title, "Title");
        EXPECT_EQ(shown.message, "Message");
    }
    EXPECT_EQ(show(7, "Ok"), AlertBox::RESULT_OK);
}

TEST_F(AlertBoxFixture, UnscriptedOrUnknownAnswersPressTheFirstButton)
{
    lang::Ptr<AlertBox> box = new AlertBox;
    // Nothing is scripted here, so the first button, Yes, answers. Below, Maybe matches no button
    // and Retry is pressed.
    EXPECT_EQ(box->show("t", "m", AlertBox::TYPE_YES_NO, nullptr), AlertBox::RESULT_YES);
    EXPECT_EQ(show(AlertBox::TYPE_RETRY_CANCEL, "Maybe"), AlertBox::RESULT_RETRY);
}

class Listener : public pf::AlertBoxListener
{
public:
    // Keeps every call, so the test can tell one notification from several and check which box
    // sent it.
    std::vector<std::pair<pf::AlertBox*, int>> m_calls;
    void alertBoxClosed(pf::AlertBox* box, int result) override { m_calls.emplace_back(box, result); }
};

TEST_F(AlertBoxFixture, TheListenerHearsTheResult)
{
    Listener listener;
    lang::Ptr<AlertBox> box = new AlertBox;
    platform().alerts().script("No");
    EXPECT_EQ(box->show("t", "m", AlertBox::TYPE_YES_NO, &listener), AlertBox::RESULT_NO);
    ASSERT_EQ(listener.m_calls.size(), 1u);
    EXPECT_EQ(listener.m_calls[0].first, box.ptr());
    EXPECT_EQ(listener.m_calls[0].second, AlertBox::RESULT_NO);
}

TEST_F(AlertBoxFixture, TheRunLoopKeepsDeliveringWhileTheAlertIsUp)
{
    std::vector<std::string> log;
    int64_t const shownAt = m_clock->now();
    platform().alerts().script("Cancel", 500000);
    // Due at 200000, well before the answer at 500000, so it can only be logged ahead of the
    // closing if show keeps the loop running.
    loop().postAfter(200000, [&] { log.push_back("callback"); });
    lang::Ptr<AlertBox> box = new AlertBox;
    int const result = box->show("t", "m", AlertBox::TYPE_OK_CANCEL, nullptr);
    log.push_back("closed");
    EXPECT_EQ(result, AlertBox::RESULT_CANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "closed"}));
    EXPECT_GE(m_clock->now() - shownAt, 500000);
    // The upper bound allows show 20000 clock units after the scripted answer to notice it and
    // return.
    EXPECT_LT(m_clock->now() - shownAt, 520000);
}

TEST_F(AlertBoxFixture, AnExceptionWhileTheAlertIsUpTakesItDown)
{
    platform().alerts().script("Ok", 500000);
    // Runs inside show while the answer is still 500000 away, so the exception has to pass through
    // show to reach the caller.
    loop().post([] { throw lang::Exception(lang::Format("from a callback")); });
    lang::Ptr<AlertBox> box = new AlertBox;
    EXPECT_THROW(box->show("t", "m", AlertBox::TYPE_OK, nullptr), lang::Exception);
    // An answer left in the loop would fire later for an alert that is already gone.
    EXPECT_EQ(loop().pending(), 0u) << "the answer of the dismissed alert is dropped";
}
} // namespace
