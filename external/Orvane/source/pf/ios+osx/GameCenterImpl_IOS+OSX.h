#ifndef PF_IOS_OSX_GAMECENTERIMPL_H
#define PF_IOS_OSX_GAMECENTERIMPL_H

#include <host/GameCenter.h>
#include <lang/Object.h>
#include <string>

namespace pf
{
/** Told before a Game Center view appears and after it has closed. */
class GameCenterListener
{
public:
    virtual ~GameCenterListener() {}
    virtual void gameCenterViewWillAppear() = 0;
    virtual void gameCenterViewDidDisappear() = 0;
};

/** Presents the leaderboard and achievement views. */
class GameCenterDelegate : public lang::Object
{
public:
    /** Time scopes of a leaderboard. */
    enum TimeScope
    {
        TIME_SCOPE_TODAY = 0,
        TIME_SCOPE_WEEK = 1,
        TIME_SCOPE_ALL_TIME = 2,
    };

    /** The listener is borrowed and may be null. */
    explicit GameCenterDelegate(GameCenterListener* listener);
    ~GameCenterDelegate() override;

    void showLeaderboard();
    void showAchievements();

    GameCenterListener* _listener;
    /** Empty: the default leaderboard. */
    std::string _category;
    int _timeScope;

private:
    void show(host::GameCenter::View view);
    void finished(host::GameCenter::View view, std::string const& category, int timeScope);
};
} // namespace pf

#endif
