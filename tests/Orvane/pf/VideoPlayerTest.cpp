/*
 * Plays movies on the simulated movie player and counts how often the observer hears that playing
 * ended. The end must come through the run loop and exactly once, whichever event arrives first
 * and even when the file is missing. Time is virtual, so a test moves the clock to reach the end
 * of a movie. Afterwards the player must be dismissed and the status bar turned to the context's
 * orientation.
 */
#include "PlatformFixture.h"
#include "iOS/VideoPlayerImpl_iOS.h"
#include <pf/VideoPlayer.h>

namespace
{
class Observer : public pf::VideoPlayerObserver
{
public:
    int m_ended = 0;
    void videoPlayEnded() override { ++m_ended; }
};

class VideoFixture : public PlatformFixture
{
protected:
    Observer m_observer;

    // The orientation source is static and would outlive the test that set it.
    ~VideoFixture() override { pf::VideoPlayer::setContextOrientationSource(nullptr); }

    std::string movie()
    {
        m_dir.write("intro.m4v", "movie");
        return m_dir.file("intro.m4v");
    }
};

TEST_F(VideoFixture, EndsOnceAfterThePlayingTimeEvenThoughBothNotificationsCome)
{
    m_settings.movieMicros = 2000000;
    restart();
    lang::Ptr<pf::VideoPlayer> player = new pf::VideoPlayer;
    EXPECT_TRUE(player->playFullscreen(movie(), &m_observer));
    EXPECT_EQ(m_observer.m_ended, 0) << "never inside the call";
    // Stops one microsecond short of the two-second movie, so an early end would show.
    loop().runUntil(m_clock->now() + 1999999);
    EXPECT_EQ(m_observer.m_ended, 0);
    // Runs far past the end, so that a second notification has time to arrive and would raise the
    // count to 2.
    loop().runUntil(m_clock->now() + 10000000);
    EXPECT_EQ(m_observer.m_ended, 1);

    ASSERT_EQ(platform().moviePlayer().records().size(), 1u);
    host::MoviePlayer::Record const& r = platform().moviePlayer().records()[0];
    EXPECT_EQ(r.path, m_dir.file("intro.m4v"));
    EXPECT_TRUE(r.fileFound);
    EXPECT_TRUE(r.options.fitAspect);
    EXPECT_TRUE(r.options.controlsHidden);
    EXPECT_FALSE(r.observing);
    EXPECT_TRUE(r.dismissed);
    EXPECT_EQ(loop().pending(), 0u);
}

TEST_F(VideoFixture, AMissingFileEndsAtOnceThroughTheRunLoop)
{
    lang::Ptr<pf::VideoPlayer> player = new pf::VideoPlayer;
    EXPECT_TRUE(player->playFullscreen(m_dir.file("missing.m4v"), &m_observer));
    EXPECT_EQ(m_observer.m_ended, 0);
    loop().runOnce();
    EXPECT_EQ(m_observer.m_ended, 1);
    EXPECT_FALSE(platform().moviePlayer().records()[0].fileFound);
}

TEST_F(VideoFixture, LeavingFullScreenFirstEndsItOnce)
{
    lang::Ptr<pf::VideoPlayer> player = new pf::VideoPlayer;
    player->playFullscreen(movie(), &m_observer);
    host::MoviePlayer::PlayerId const id = platform().moviePlayer().records()[0].id;
    // Both events go out before the loop runs, so the second one is already on its way when the
    // observer is told.
    platform().moviePlayer().send(id, host::MoviePlayer::EVENT_EXITED_FULLSCREEN);
    platform().moviePlayer().send(id, host::MoviePlayer::EVENT_PLAYBACK_FINISHED);
    loop().run();
    EXPECT_EQ(m_observer.m_ended, 1);
}

TEST_F(VideoFixture, WithoutAnObserverItStillEnds)
{
    lang::Ptr<pf::VideoPlayer> player = new pf::VideoPlayer;
    player.ptr()->playFullscreen(m_dir.file("missing.m4v"), nullptr);
    // Drops the test's reference while the end is still pending; the dismissal must not depend on
    // the caller keeping the player.
    player = nullptr;
    loop().run();
    EXPECT_TRUE(platform().moviePlayer().records()[0].dismissed);
}

TEST_F(VideoFixture, TheStatusBarFollowsTheContextOrientationAfterwards)
{
    // Context orientations 0 to 3 each have their own status bar value; one outside that range,
    // here 9, falls back to portrait.
    struct Case
    {
        int context;
        int statusBar;
    } const cases[] = {
        {0, host::Device::ORIENTATION_PORTRAIT},
        {1, host::Device::ORIENTATION_LANDSCAPE_HOME_RIGHT},
        {2, host::Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN},
        {3, host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT},
        {9, host::Device::ORIENTATION_PORTRAIT},
    };
    lang::Ptr<pf::VideoPlayer> player = new pf::VideoPlayer;
    for (Case const& c : cases)
    {
        // Starts from unknown in each case, so a value left by the case before cannot pass for a
        // new one.
        platform().device().setStatusBarOrientation(host::Device::ORIENTATION_UNKNOWN);
        int const context = c.context;
        pf::VideoPlayer::setContextOrientationSource([context] { return context; });
        player->playFullscreen(m_dir.file("missing.m4v"), &m_observer);
        loop().run();
        EXPECT_EQ(platform().device().statusBarOrientation(), c.statusBar) << "context orientation " << c.context;
    }
}
} // namespace
