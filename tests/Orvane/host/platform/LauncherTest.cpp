/*
 * Checks which addresses the launcher accepts, how it hands them to an external opener program,
 * and how it records requests and mails. The fixture writes a shell script that plays the opener,
 * and the tests learn what reached it by polling the temporary directory for the files it leaves.
 * The absence of a run can't be waited for, so tests that expect none start one more run and check
 * that it stands alone. Mail results travel through the fixture's run loop instead, and a test has
 * to run that loop before it looks at them.
 */
#include <host/Launcher.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using host::Launcher;
using testsupport::TempDir;

namespace
{
class LauncherFixture : public ::testing::Test
{
protected:
    TempDir m_dir;
    // Launchers get a reference to this loop. As a fixture member it outlives the launchers that
    // the tests hold as locals.
    lang::Ptr<host::RunLoop> m_loop = new host::RunLoop(new host::VirtualClock);

    // A stand-in for the desktop's opener: each run records its arguments, one a line, in a file
    // of its own that appears whole (written under another name, then renamed).
    std::string fakeOpener()
    {
        std::string const script = m_dir.file("opener");
        // $$ is the shell's process number, so two runs write to different files. The path stands
        // between single quotes and must not contain one.
        m_dir.write("opener", "#!/bin/sh\ncd '" + m_dir.path() +
                                  "' || exit 1\nprintf '%s\\n' \"$@\" > writing.$$ && mv writing.$$ opened.$$\n");
        ::chmod(script.c_str(), 0755);
        return script;
    }

    // Each call makes a fresh launcher with a request list of its own, so a helper run does not
    // change the counts of the launcher under test.
    lang::Ptr<Launcher> launcher(bool enabled, std::string const& opener)
    {
        host::Settings settings;
        settings.openUrls = enabled;
        settings.opener = opener;
        return new Launcher(*m_loop, settings);
    }

    // The finished records, in no particular order.
    std::vector<std::string> records() const
    {
        std::vector<std::string> found;
        // "opened." is 7 characters long. Files still named "writing." are passed over, so a
        // half-written record is not read.
        for (std::string const& name : m_dir.list())
            if (name.compare(0, 7, "opened.") == 0)
                found.push_back(m_dir.read(name));
        return found;
    }

    // The opener runs detached: waits until that many runs have finished their records. The
    // deadline only keeps a broken launcher from hanging the test.
    std::vector<std::string> waitForRecords(size_t count) const
    {
        // Real time, not the virtual clock: the opener is a separate process.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<std::string> found = records();
        while (found.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            found = records();
        }
        // After a timeout this holds fewer records than asked for, and the caller's comparison
        // then fails.
        return found;
    }

    // Nothing reaches the opener: a run started afterwards finishes and is the only one seen.
    // A run that had been started before it would most likely be seen too.
    void expectNoRun(std::string const& opener)
    {
        ASSERT_TRUE(launcher(true, opener)->openURL("http://after.example"));
        // The script ends each argument with a newline, hence the one in the expected text. A
        // second record makes the vectors differ.
        EXPECT_EQ(waitForRecords(1), std::vector<std::string>{"http://after.example\n"});
    }
};

TEST_F(LauncherFixture, CanOpenOnlyTheDesktopsSchemes)
{
    // The scheme is matched without regard to case, and "https:" passes with nothing behind it.
    struct Case
    {
        char const* url;
        bool expected;
    } const cases[] = {
        {"http://example.org", true}, {"HTTPS://example.org/a?b", true}, {"https:", true}, {"fb://profile", false},
        {"mailto:a@b.c", false},      {"file:///etc/passwd", false},    {"javascript:x", false}, {"", false},
        {"example.org", false},       {"1http://x", false},
    };
    // Disabled on purpose: the answer does not depend on whether opening is switched on.
    lang::Ptr<Launcher> l = launcher(false, "xdg-open");
    for (Case const& c : cases)
        EXPECT_EQ(l->canOpenURL(c.url), c.expected) << c.url;
}

TEST_F(LauncherFixture, DisabledOnlyRecords)
{
    std::string const opener = fakeOpener();
    lang::Ptr<Launcher> l = launcher(false, opener);
    EXPECT_FALSE(l->openURL("http://example.org"));
    ASSERT_EQ(l->requests().size(), 1u);
    EXPECT_EQ(l->requests()[0].url, "http://example.org");
    EXPECT_FALSE(l->requests()[0].opened);
    expectNoRun(opener);
}

TEST_F(LauncherFixture, EnabledHandsTheAddressOverAsOneArgument)
{
    std::string const opener = fakeOpener();
    lang::Ptr<Launcher> l = launcher(true, opener);
    // A shell would act on ; & $( ) | and the backquotes. Getting the text back unchanged as a
    // single line shows that no shell read it and that it was not split.
    EXPECT_TRUE(l->openURL("https://example.org/a;b&c=$(id)|`x`"));
    EXPECT_EQ(waitForRecords(1), std::vector<std::string>{"https://example.org/a;b&c=$(id)|`x`\n"});
    ASSERT_EQ(l->requests().size(), 1u);
    EXPECT_TRUE(l->requests()[0].opened);
}

TEST_F(LauncherFixture, EnabledRefusesAnythingButWellFormedWebAddresses)
{
    std::string const opener = fakeOpener();
    lang::Ptr<Launcher> l = launcher(true, opener);
    char const* const refused[] = {"file:///etc/passwd", "fb://x", "http://", "http:///path", "https:example.org",
                                   "http://a b", "http://a\nb", "-http://a", "mailto:a@b"};
    for (char const* url : refused)
        EXPECT_FALSE(l->openURL(url)) << url;
    // Refused addresses are recorded too, one request for each of the 9.
    EXPECT_EQ(l->requests().size(), sizeof(refused) / sizeof(refused[0]));
    expectNoRun(opener);
}

TEST_F(LauncherFixture, AMissingOpenerFails)
{
    EXPECT_FALSE(launcher(true, m_dir.file("no-such-opener"))->openURL("http://example.org"));
    EXPECT_FALSE(launcher(true, "no-such-opener-anywhere")->openURL("http://example.org"));
    // Written without the chmod that fakeOpener does, so the file exists but can't be executed.
    m_dir.write("not-executable", "#!/bin/sh\n");
    EXPECT_FALSE(launcher(true, m_dir.file("not-executable"))->openURL("http://example.org"));
}

TEST_F(LauncherFixture, MailIsRecordedAndFinishesThroughTheRunLoop)
{
    lang::Ptr<Launcher> l = launcher(false, "xdg-open");
    std::vector<Launcher::MailResult> results;
    l->composeMail(Launcher::Mail{{"a@b.c"}, "Hi", "<b>x</b>", true}, [&](Launcher::MailResult r) { results.push_back(r); });
    // Set between the two mails: the first keeps the default, cancelled, and the second gets sent.
    // Were the result read at delivery, both would be sent.
    l->setMailResult(Launcher::MAIL_SENT);
    l->composeMail(Launcher::Mail{{"d@e.f"}, "Yo", "y", true}, [&](Launcher::MailResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    m_loop->runOnce();
    EXPECT_EQ(results, (std::vector<Launcher::MailResult>{Launcher::MAIL_CANCELLED, Launcher::MAIL_SENT}));
    ASSERT_EQ(l->mails().size(), 2u);
    EXPECT_EQ(l->mails()[0].recipients, std::vector<std::string>{"a@b.c"});
}
} // namespace
