-- The game's resources, loaded once at start-up. File names are relative to the data folder;
-- each resource is stored under its file's base name, and sprite and composite names form one
-- registry across the sheets.

FONT_TEXT = "dejavu-sans-16"
FONT_TITLE = "dejavu-sans-bold-32"
TEXTS = "TEXTS_BASIC"
-- A text set that is never loaded: drawing an id of it draws the id itself, which is how
-- numbers and lines that the scripts make are drawn.
RAW = "RAW"

-- Mixer tracks: music, interface sounds (at most 4 at once), sounds of the world (6) and the
-- looping sounds of places (3).
TRACK_MUSIC, TRACK_UI, TRACK_WORLD, TRACK_AMBIENT = 0, 1, 2, 3

function loadAssets()
    res.createSpriteSheet(imagePath .. "/world.sheet")
    res.createSpriteSheet(imagePath .. "/ui.sheet")
    -- After the sheets: the composites name their sprites.
    res.createCompoSpriteSet(imagePath .. "/world.comp")
    res.createBitmapFont(fontPath .. "/" .. FONT_TEXT .. ".font")
    res.createBitmapFont(fontPath .. "/" .. FONT_TITLE .. ".font")
    res.useFont(FONT_TEXT)
    -- The engine chooses and loads its locale after createStartUpAssets.
    res.createTextGroupSet(localizationPath .. "/" .. TEXTS .. ".text")

    -- Every clip is 16-bit at 22050 Hz: the mixer does not resample. Short sounds are decoded
    -- into memory, the music is streamed.
    res.createAudioOutput(2, 16, 22050)
    for _, name in ipairs({ "footstep", "click", "beep", "sparkle", "chimney" }) do
        res.createAudio(audioPath .. "/" .. name .. ".wav", name, false)
    end
    res.createAudio(audioPath .. "/music.mp3", "music", true)
    res.setTrackVolume(0.55, TRACK_MUSIC)
    res.setTrackVolume(0.9, TRACK_UI)
    res.setTrackVolume(1.0, TRACK_WORLD)
    res.setTrackVolume(1.0, TRACK_AMBIENT)
    res.setMasterVolume(settings.volume)
end

-- The music plays whenever sound is on; a start that fails while the output is stopped is
-- tried again the next frame.
musicInstance = -1

function keepMusicPlaying()
    if settings.audioEnabled and not res.isAudioPlaying(musicInstance) then
        musicInstance = res.playAudio("music", 1, true, TRACK_MUSIC)
    end
end

function setSoundOn(on)
    settings.audioEnabled = on
    if on then
        res.startAudioOutput()
    else
        res.stopAudioOutput()
    end
    saveSettings()
end

function changeVolume(step)
    local v = res.getMasterVolume() + step
    if v < 0 then
        v = 0
    elseif v > 1 then
        v = 1
    end
    res.setMasterVolume(v)
    settings.volume = v
    saveSettings()
end
