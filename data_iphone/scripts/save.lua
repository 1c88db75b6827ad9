-- What the game keeps across launches. The engine reads "highscores.lua" and "settings.lua"
-- into the game table's fields highscores and settings at start-up (empty tables for missing
-- files) and saves settings again when the program ends; the scripts save both whenever they
-- change, so that nothing is lost when the program is stopped.
--   highscores.best   the most gems found in one round
--   highscores.total  the gems found in every round together
--   settings.volume, settings.audioEnabled  the sound settings (the engine reads them too)
--   settings.introSeen  the intro has played once

function loadSaves()
    if type(highscores) ~= "table" then
        highscores = {}
    end
    highscores.best = tonumber(highscores.best) or 0
    highscores.total = tonumber(highscores.total) or 0
    if type(settings) ~= "table" then
        settings = {}
    end
    if type(settings.volume) ~= "number" then
        settings.volume = 1
    end
    if type(settings.audioEnabled) ~= "boolean" then
        settings.audioEnabled = true
    end
end

-- A failed save (a full or read-only disk) reaches the engine as an error with the file's
-- name; the old file stays as it was.
function saveHighscores()
    saveLuaFile("highscores.lua", "highscores", true)
end

function saveSettings()
    saveLuaFile("settings.lua", "settings", true)
end
