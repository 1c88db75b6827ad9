weekly = { id = "board.weekly", title = "This week" }
allTime = { id = "board.alltime", title = "Best ever" }
