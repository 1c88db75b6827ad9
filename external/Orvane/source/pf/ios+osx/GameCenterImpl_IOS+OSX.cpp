/*
 * Presents the leaderboard and achievement views and tells the listener before and after. Both
 * requests pass through show(), which hands the platform the stored category and time scope along
 * with a callback. When that callback runs, finished() stores a leaderboard's last selection and
 * then notifies the listener.
 */
#include "GameCenterImpl_IOS+OSX.h"
#include <host/Platform.h>
#include <lang/Ptr.h>

namespace pf
{
GameCenterDelegate::GameCenterDelegate(GameCenterListener* listener)
    : _listener(listener), _timeScope(TIME_SCOPE_ALL_TIME)
{
}

GameCenterDelegate::~GameCenterDelegate()
{
}

void GameCenterDelegate::showLeaderboard()
{
    show(host::GameCenter::VIEW_LEADERBOARD);
}

void GameCenterDelegate::showAchievements()
{
    show(host::GameCenter::VIEW_ACHIEVEMENTS);
}

void GameCenterDelegate::show(host::GameCenter::View view)
{
    // The callback captures this counted pointer, so the delegate outlives the view even when its
    // owner lets go first.
    lang::Ptr<GameCenterDelegate> self = this;
    if (_listener)
        _listener->gameCenterViewWillAppear();
    host::Platform::current().gameCenter().present(view, _category, _timeScope,
                                                   [self, view](std::string const& category, int timeScope) {
                                                       self->finished(view, category, timeScope);
                                                   });
}

void GameCenterDelegate::finished(host::GameCenter::View view, std::string const& category, int timeScope)
{
    // The next leaderboard opens where the user left this one.
    if (view == host::GameCenter::VIEW_LEADERBOARD)
    {
        _category = category;
        _timeScope = timeScope;
    }
    if (_listener)
        _listener->gameCenterViewDidDisappear();
}
} // namespace pf
