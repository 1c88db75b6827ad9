-- The game's achievements, read into the game table itself.
achievements = {
    { id = "meadow.first_gem", title = "First gem", gems = 1 },
    { id = "meadow.ten_in_a_round", title = "Ten in one round", roundGems = 10 },
    { id = "meadow.hundred_gems", title = "A hundred gems", gems = 100 },
}
