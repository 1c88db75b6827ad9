-- Gem Meadow, the main script. The engine runs it with the game table as its environment:
-- its globals are the game table's fields, and the interpreter's own globals (math, string,
-- pairs, res, ...) are reachable only through _G, so every name the table lacks is looked up
-- there first.
_G.setmetatable(this, { __index = _G })

-- The other scripts add their functions to the game table the same way. The level is read
-- into a table of its own, the game table's field "level".
for _, name in ipairs({ "save", "assets", "world", "walker", "effects", "hud", "input" }) do
    loadLuaFile(scriptPath .. "/" .. name .. ".lua", "")
end
loadLuaFile(levelPath .. "/world.lua", "level")

-- "title" (the title menu over the world), "playing", "paused" (the pause or settings panel
-- during a round) and "over" (a round's result).
state = "title"
roundTime = 0
roundGems = 0
introChecked = false

-- Called once at start-up, after this script ran; the engine then chooses the text locale.
function createStartUpAssets()
    loadSaves()
    loadAssets()
    setBGColor(24, 52, 34)
    buildWorld()
    createWalker()
    setupEffects()
    setupHud()
end

-- Called every frame inside the frame's drawing; dt is the frame time in seconds.
function update(dt)
    if not introChecked then
        introChecked = true
        -- At the first start the intro plays; the frame loop stops until it ends or is skipped.
        if not settings.introSeen then
            settings.introSeen = true
            saveSettings()
            playVideo("intro.m4v")
            return
        end
    end
    if dt > 0.1 then
        dt = 0.1
    end
    handleInput(dt)
    if state == "playing" then
        updateRound(dt)
    end
    updateWalker(dt)
    updateWorld(dt)
    updateEffects(dt)
    Tilemap.updateTileMap(dt)
    Tilemap.drawTileMap()
    resetRenderState()
    drawWorldOverlays()
    drawEffects()
    drawHud(dt)
end

function gamePaused()
    if state == "playing" then
        openPanel("pause")
    end
end

function gameResumed()
end

-- The store never reports on this platform; the game sells nothing.
function inAppPurchasingBecameAvailable()
end

function startRound()
    clearGems()
    roundTime = level.roundSeconds
    roundGems = 0
    placeGems()
    state = "playing"
    closePanels()
    setGameOn(true)
end

function updateRound(dt)
    roundTime = roundTime - dt
    if roundTime <= 0 then
        roundTime = 0
        endRound()
    end
end

function endRound()
    state = "over"
    setGameOn(false)
    stopWalker()
    roundWasBest = roundGems > highscores.best
    if roundWasBest then
        highscores.best = roundGems
    end
    saveHighscores()
    res.playAudio("beep", 0.8, false, 1)
    openPanel("over")
end

-- A gem reached by the walker.
function gemCollected(colour, x, y)
    roundGems = roundGems + 1
    highscores.total = highscores.total + 1
    flyGemToHud(colour, x, y)
end

-- The 2D drawing state back to its defaults (translation, scale, angle, pivot, alpha).
function resetRenderState()
    setRenderState(0, 0, 1, 1, 0, 0, 0, 1)
end
