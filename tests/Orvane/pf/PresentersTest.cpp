/*
 * Drives the leaderboard, mail and text field wrappers on a simulated platform and checks what
 * reaches their callbacks. The first two tests play the user through the host objects, closing a
 * view or fixing a mail result, and then run the loop, because that is where the callbacks arrive.
 * The text field test needs no platform: each typed edit asks the observer at once, and the
 * observer both logs and decides.
 */
#include "PlatformFixture.h"
#include "iOS/LauncherImpl_iOS.h"
#include "iOS/TextInput_iOS.h"
#include "ios+osx/GameCenterImpl_IOS+OSX.h"

namespace
{
class GameCenterListener : public pf::GameCenterListener
{
public:
    std::vector<std::string> m_log;
    void gameCenterViewWillAppear() override { m_log.push_back("appear"); }
    void gameCenterViewDidDisappear() override { m_log.push_back("disappear"); }
};

TEST_F(PlatformFixture, LeaderboardReopensWhereTheUserLeftIt)
{
    GameCenterListener listener;
    lang::Ptr<pf::GameCenterDelegate> gc = new pf::GameCenterDelegate(&listener);
    EXPECT_EQ(gc->_category, "");
    EXPECT_EQ(gc->_timeScope, pf::GameCenterDelegate::TIME_SCOPE_ALL_TIME);
    gc->showLeaderboard();
    EXPECT_EQ(listener.m_log, std::vector<std::string>{"appear"});
    host::GameCenter& center = platform().gameCenter();
    ASSERT_EQ(center.records().size(), 1u);
    EXPECT_EQ(center.records()[0].view, host::GameCenter::VIEW_LEADERBOARD);
    // The user leaves the view at category weekly.points and time scope 1; the delegate must keep
    // both and pass them to the next showLeaderboard().
    center.close(center.records()[0].id, "weekly.points", 1);
    EXPECT_EQ(listener.m_log.size(), 1u) << "told through the run loop";
    loop().run();
    EXPECT_EQ(listener.m_log, (std::vector<std::string>{"appear", "disappear"}));

    gc->showLeaderboard();
    EXPECT_EQ(center.records()[1].category, "weekly.points");
    EXPECT_EQ(center.records()[1].timeScope, 1);
    gc->showAchievements();
    EXPECT_EQ(center.records()[2].view, host::GameCenter::VIEW_ACHIEVEMENTS);
}

class MailDelegate : public pf::EmailerSenderDelegate
{
public:
    std::vector<int> m_outcomes;
    void emailFinished(int outcome) override { m_outcomes.push_back(outcome); }
};

TEST_F(PlatformFixture, MailOutcomesAreErrorSentOrOther)
{
    struct Case
    {
        host::Launcher::MailResult result;
        int outcome;
    } const cases[] = {{host::Launcher::MAIL_FAILED, 0}, {host::Launcher::MAIL_SENT, 1}, {host::Launcher::MAIL_CANCELLED, 2},
                       {host::Launcher::MAIL_SAVED, 2}};
    lang::Ptr<pf::LauncherImpl> launcher = new pf::LauncherImpl;
    MailDelegate delegate;
    launcher->emailer()._delegate = &delegate;
    // One emailer and one delegate serve all four cases, so the outcomes pile up and only the last
    // one belongs to the current case. Cancelled and saved mails share outcome 2.
    for (Case const& c : cases)
    {
        platform().launcher().setMailResult(c.result);
        launcher->emailer().sendEmail("friend@example.org", "Subject", "<p>Body</p>");
        loop().run();
        ASSERT_FALSE(delegate.m_outcomes.empty());
        EXPECT_EQ(delegate.m_outcomes.back(), c.outcome) << c.result;
    }
    host::Launcher::Mail const& mail = platform().launcher().mails().back();
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"friend@example.org"});
    EXPECT_EQ(mail.subject, "Subject");
    EXPECT_TRUE(mail.html);
}

class DigitsOnly : public pf::TextInputObserver
{
public:
    std::vector<std::string> m_changes;
    std::vector<unsigned short> m_typed;
    bool acceptText(std::string const&, unsigned short last) override
    {
        // Logged before the verdict, so refused characters show up in m_typed as well.
        m_typed.push_back(last);
        return last >= '0' && last <= '9';
    }
    void textChanged(std::string const& text) override { m_changes.push_back(text); }
};

TEST(TextFieldDelegate, TheObserverFiltersTypedText)
{
    lang::Ptr<host::TextField> field = new host::TextField;
    DigitsOnly observer;
    lang::Ptr<pf::TextFieldDelegate> delegate = new pf::TextFieldDelegate(field, &observer);
    delegate->setString("12");
    EXPECT_TRUE(field->edit(2, 0, "3"));
    EXPECT_FALSE(field->edit(3, 0, "x"));
    EXPECT_TRUE(field->edit(0, 1, "")) << "deleting needs no check";
    // The text is the digit 4 and then an e with an acute accent in UTF-8. The observer gets only
    // the last character, as the single unit 0xe9, and its refusal drops the whole edit, the 4
    // included.
    EXPECT_FALSE(field->edit(0, 0, "4\xc3\xa9"));
    EXPECT_EQ(delegate->getString(), "23");
    // Setting the string to "12" reports no change and neither do refused edits; only the typed 3
    // and the deletion of the 1 do.
    EXPECT_EQ(observer.m_changes, (std::vector<std::string>{"123", "23"}));
    EXPECT_EQ(observer.m_typed, (std::vector<unsigned short>{'3', 'x', 0xe9}));
}
} // namespace
