-- The meadow the game is played on, read by the game scripts with loadLuaFile into the
-- game table's field "level". The world is size x size tiles; tile (i, j) is column i and
-- row j, counted from 0 (the world's x and y axes; on the screen i runs down to the right and
-- j down to the left).
size = 30

-- One string per row j, one character per tile i:
--   "." grass, "," grass with flowers, "s" sand, "w" water, "=" road (its direction follows
--   its neighbours), "#" a bridge over water, "p" the stone square.
rows = {
    ",..............=.,............", -- 0
    "...,...........=....,ssssss...", -- 1
    "......,........=....sswwwwss..", -- 2
    ".........,.....=...swwwwwwwws.", -- 3
    "............,..=...swwwwwwwws,", -- 4
    "...............=...swwwwwwwws.", -- 5
    ".,.............=..,swwwwwwwws.", -- 6
    "....,..........=....sswwwwss..", -- 7
    ".......,.......=.....sswwss...", -- 8
    "..........,....=......swws.,..", -- 9
    ".............,.=......swws....", -- 10
    "...............=,.....swws....", -- 11
    "..,............=...,..swws....", -- 12
    ".....,........ppp.....swws....", -- 13
    "==============ppp======##=====", -- 14
    "...........,..ppp.....swws..,.", -- 15
    "..............,=......swws....", -- 16
    ",..............=.,....swws....", -- 17
    "...,...........=....,.swws....", -- 18
    "......,........=......swws....", -- 19
    ".........,.....=......swws,...", -- 20
    "............,..=......swws...,", -- 21
    "...............=......swws....", -- 22
    ".,.............=..,...swws....", -- 23
    "....,..........=.....,swws....", -- 24
    ".......,.......=......swws....", -- 25
    "..........,....=......swws.,..", -- 26
    ".............,.=......swws....", -- 27
    "...............=,.....swws....", -- 28
    "..,............=...,..swws....", -- 29
}

-- Objects standing on the meadow: their kind, the composite sprite they are built from and
-- their anchor tile. Houses and the barn cover 2x2 tiles: the anchor and the tiles behind it
-- (i - 1 and j - 1). A house with "smoke" has a fire: smoke from its chimney and its crackle.
objects = {
    { kind = "house", composite = "HOUSE_RED", i = 13, j = 12, smoke = true },
    { kind = "house", composite = "HOUSE_BLUE", i = 19, j = 12 },
    { kind = "house", composite = "HOUSE_RED", i = 13, j = 18, smoke = true },
    { kind = "barn", composite = "BARN", i = 19, j = 18 },
    { kind = "well", composite = "WELL", i = 17, j = 16 },
    { kind = "oak", composite = "TREE_OAK", i = 3, j = 3 },
    { kind = "oak", composite = "TREE_OAK", i = 6, j = 2 },
    { kind = "oak", composite = "TREE_OAK", i = 9, j = 5 },
    { kind = "oak", composite = "TREE_OAK", i = 4, j = 9 },
    { kind = "oak", composite = "TREE_OAK", i = 10, j = 9 },
    { kind = "oak", composite = "TREE_OAK", i = 2, j = 12 },
    { kind = "oak", composite = "TREE_OAK", i = 8, j = 17 },
    { kind = "oak", composite = "TREE_OAK", i = 27, j = 17 },
    { kind = "oak", composite = "TREE_OAK", i = 20, j = 24 },
    { kind = "oak", composite = "TREE_OAK", i = 12, j = 25 },
    { kind = "oak", composite = "TREE_OAK", i = 27, j = 25 },
    { kind = "oak", composite = "TREE_OAK", i = 17, j = 27 },
    { kind = "oak", composite = "TREE_OAK", i = 6, j = 12 },
    { kind = "oak", composite = "TREE_OAK", i = 11, j = 6 },
    { kind = "oak", composite = "TREE_OAK", i = 19, j = 7 },
    { kind = "oak", composite = "TREE_OAK", i = 28, j = 21 },
    { kind = "pine", composite = "TREE_PINE", i = 2, j = 20 },
    { kind = "pine", composite = "TREE_PINE", i = 4, j = 21 },
    { kind = "pine", composite = "TREE_PINE", i = 3, j = 23 },
    { kind = "pine", composite = "TREE_PINE", i = 6, j = 22 },
    { kind = "pine", composite = "TREE_PINE", i = 5, j = 25 },
    { kind = "pine", composite = "TREE_PINE", i = 2, j = 26 },
    { kind = "pine", composite = "TREE_PINE", i = 8, j = 24 },
    { kind = "pine", composite = "TREE_PINE", i = 7, j = 27 },
    { kind = "pine", composite = "TREE_PINE", i = 4, j = 28 },
    { kind = "pine", composite = "TREE_PINE", i = 26, j = 11 },
    { kind = "pine", composite = "TREE_PINE", i = 28, j = 12 },
    { kind = "pine", composite = "TREE_PINE", i = 27, j = 20 },
    { kind = "pine", composite = "TREE_PINE", i = 1, j = 22 },
    { kind = "pine", composite = "TREE_PINE", i = 9, j = 28 },
}

-- Tiles where gems appear, in the order they are used: a few lie on the map at once, and each
-- one collected is replaced by the next spot of the list that is free (the list wraps).
gemSpots = {
    { i = 5, j = 5 }, { i = 11, j = 3 }, { i = 17, j = 4 }, { i = 28, j = 16 }, { i = 8, j = 14 },
    { i = 20, j = 9 }, { i = 2, j = 16 }, { i = 10, j = 21 }, { i = 18, j = 17 }, { i = 26, j = 28 },
    { i = 14, j = 27 }, { i = 6, j = 18 }, { i = 21, j = 21 }, { i = 16, j = 10 }, { i = 28, j = 1 },
    { i = 1, j = 1 }, { i = 10, j = 26 }, { i = 27, j = 9 },
}

-- How many gems lie on the map at once, and the gem colours in the order they are handed out.
gemsAtOnce = 6
gemColours = { "RED", "GREEN", "BLUE" }

-- Where the walker starts.
walkerStart = { i = 16, j = 15 }

-- The length of a round, in seconds.
roundSeconds = 90
