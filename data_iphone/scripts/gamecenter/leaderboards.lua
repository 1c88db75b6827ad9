-- The game's leaderboards, read into the game table's field "leaderboards". This platform has
-- no Game Center (QZSocial.gameCenterSupported is false); the table names what would be sent.
best = { id = "meadow.best_round", title = "Most gems in one round" }
total = { id = "meadow.total_gems", title = "Gems found in all" }
