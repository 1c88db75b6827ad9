-- The HUD and the menus, drawn over the world in screen pixels: the round's counters, the
-- settings button, the selected object's name and description, the minimap in the overlay
-- canvas, short messages, and the title, pause, settings and result panels. The art is drawn
-- for a 640x960 screen; positions follow screenWidth and screenHeight, so both orientations work.

MARGIN = 24

local function box(prefix, centre)
    local b = {
        topLeft = prefix .. "_TL", topMiddle = prefix .. "_T", topRight = prefix .. "_TR",
        left = prefix .. "_L", right = prefix .. "_R",
        bottomLeft = prefix .. "_BL", bottomMiddle = prefix .. "_B", bottomRight = prefix .. "_BR",
    }
    if centre then
        b.center = prefix .. "_C"
    end
    return b
end

PANEL_BOX = box("PANEL", true)
BUTTON_BOX = box("BUTTON", true)
BUTTON_DOWN_BOX = box("BUTTON_DOWN", true)
FRAME_BOX = box("FRAME", false)
-- The nine-part boxes' borders lie outside the rectangle given to drawBoxNative.
PANEL_BORDER, BUTTON_BORDER, FRAME_BORDER = 16, 16, 12

-- Menu animation tracks: a panel popping open, the gem counter's bump, a hint floating.
ANIM_POP, ANIM_BUMP, ANIM_FLOAT = 1, 2, 3
POP_SECONDS, BUMP_SECONDS, FLOAT_SECONDS = 0.3, 0.35, 2

-- The minimap: a top-down picture of the tiles painted once into the overlay canvas and drawn
-- turned and squashed into the world's diamond.
MAP_CANVAS, MAP_TILE, MAP_INSET = 128, 4, 4

panel = nil
panelReturn = nil
panelTime = 0
bumpTime = BUMP_SECONDS
hudTime = 0
message = nil
messageTime = 0
selectionShown = 0
minimapPainted = false
-- The buttons drawn this frame: rectangles and what a tap on them does.
buttons = {}
pressedButton = nil
wrapCache = {}

local function frame(t)
    return { x = 0, y = 0, scaleX = t.s or 1, scaleY = t.s or 1, rotation = t.r or 0, time = t.time, easing = t.easing }
end

function setupHud()
    Tilemap.loadMenuAnimation(ANIM_POP, {
        frames = { frame({ s = 0.6, time = 0, easing = 1 }), frame({ s = 1.06, time = 0.2 }), frame({ s = 1, time = POP_SECONDS }) },
        anchor = { 0.5, 0.5 },
    })
    Tilemap.loadMenuAnimation(ANIM_BUMP, {
        frames = { frame({ s = 1, time = 0, easing = 1 }), frame({ s = 1.45, r = 0.08, time = 0.12 }),
                   frame({ s = 1, time = BUMP_SECONDS }) },
        anchor = { 0.5, 0.5 },
    })
    Tilemap.loadMenuAnimation(ANIM_FLOAT, {
        frames = {
            { x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, time = 0, easing = 0.5 },
            { x = 0, y = 6, scaleX = 1, scaleY = 1, rotation = 0, time = FLOAT_SECONDS / 2, easing = 0.5 },
            { x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, time = FLOAT_SECONDS },
        },
    })
    initializeOverlayCanvas(MAP_CANVAS, MAP_CANVAS)
    panel = "title"
end

-- Panels ---------------------------------------------------------------------------------------

function openPanel(name)
    if state == "playing" then
        state = "paused"
        setGameOn(false)
    end
    panelReturn = panel
    panel = name
    panelTime = 0
end

function closePanels()
    panel = nil
    panelReturn = nil
end

function resumeRound()
    closePanels()
    state = "playing"
    setGameOn(true)
end

function panelBack()
    panel = panelReturn
    panelReturn = nil
    panelTime = 0
    if not panel and state == "paused" then
        resumeRound()
    end
end

function showMessage(id)
    message = id
    messageTime = 2
end

function bumpGemCounter()
    bumpTime = 0
end

-- Text -----------------------------------------------------------------------------------------

function drawText(set, id, x, y, hanchor, vanchor, font)
    res.useFont(font or FONT_TEXT)
    res.drawString(set, id, x, y, vanchor or "TOP", hanchor or "LEFT")
end

-- A localised text wrapped to a width; returns the height it took.
function drawWrapped(id, x, y, width)
    res.useFont(FONT_TEXT)
    local key = id .. "@" .. width
    local lines = wrapCache[key]
    if not lines then
        clipText(TEXTS, id, width)
        lines = {}
        for k, line in ipairs(clippedText.lines) do
            lines[k] = line
        end
        wrapCache[key] = lines
    end
    local height = res.getFontHeight() + 4
    for k, line in ipairs(lines) do
        res.drawString(RAW, line, x, y + (k - 1) * height, "TOP", "LEFT")
    end
    return #lines * height
end

local function formatTime(seconds)
    local s = math.ceil(seconds)
    return string.format("%d:%02d", math.floor(s / 60), s % 60)
end

-- Buttons --------------------------------------------------------------------------------------

-- A button's rectangle is its inside; the border lies around it and counts for taps too.
function drawButton(x, y, w, h, action, label, icon)
    local b = { x = x - BUTTON_BORDER, y = y - BUTTON_BORDER, w = w + 2 * BUTTON_BORDER, h = h + 2 * BUTTON_BORDER,
                action = action }
    local down = pressedButton and pressedButton.x == b.x and pressedButton.y == b.y
    drawBoxNative(down and BUTTON_DOWN_BOX or BUTTON_BOX, x, y, w, h, "LEFT", "TOP")
    local cx = x + w / 2
    if icon and label then
        res.drawSprite(icon, x + 16, y + h / 2)
        drawText(TEXTS, label, cx + 16, y + h / 2, "HCENTER", "VCENTER")
    elseif icon then
        res.drawSprite(icon, cx, y + h / 2)
    else
        drawText(TEXTS, label, cx, y + h / 2, "HCENTER", "VCENTER")
    end
    buttons[#buttons + 1] = b
end

local function buttonAt(px, py)
    for k = #buttons, 1, -1 do
        local b = buttons[k]
        if px >= b.x and px < b.x + b.w and py >= b.y and py < b.y + b.h then
            return b
        end
    end
    return nil
end

-- Input from input.lua: true when the HUD took the touch.
function hudTouchDown(px, py)
    pressedButton = buttonAt(px, py)
    return pressedButton ~= nil or panel ~= nil
end

function hudTap(px, py)
    local b = buttonAt(px, py)
    pressedButton = nil
    if b then
        res.playAudio("click", 1, false, TRACK_UI)
        b.action()
        return true
    end
    if minimapHit(px, py) then
        return true
    end
    -- An open panel takes every tap.
    return panel ~= nil
end

function hudTouchCancelled()
    pressedButton = nil
end

-- Drawing --------------------------------------------------------------------------------------

function drawHud(dt)
    hudTime = hudTime + dt
    panelTime = panelTime + dt
    bumpTime = bumpTime + dt
    selectionShown = selectionShown + dt
    if messageTime > 0 then
        messageTime = messageTime - dt
    end
    buttons = {}
    if not minimapPainted then
        paintMinimap()
    end
    if state ~= "title" then
        drawCounters()
        drawButton(screenWidth - MARGIN - 40, MARGIN, 40, 40, function() openPanel("pause") end, nil, "ICON_SETTINGS")
    end
    drawMinimap()
    if selectedId and objectInfo[selectedId] and not panel then
        drawSelection(objectInfo[selectedId])
    end
    if message and messageTime > 0 then
        drawMessage()
    end
    if panel then
        drawPanel()
    end
end

function gemCounterPosition()
    return MARGIN + 16, MARGIN + 22
end

function drawCounters()
    local x, y, w, h = MARGIN, MARGIN, 330, 44
    drawBoxNative(PANEL_BOX, x, y, w, h, "LEFT", "TOP")
    local mid = y + h / 2
    res.drawSprite("ICON_GEM", x + 16, mid)
    local scale, rotation = 1, 0
    if bumpTime < BUMP_SECONDS then
        local _, _, sx, _, r = Tilemap.getMenuAnimationValues({ animationID = ANIM_BUMP, t = bumpTime / BUMP_SECONDS,
                                                             minX = x + 40, minY = y, maxX = x + 90, maxY = y + h })
        scale, rotation = sx, r
    end
    -- The counter is drawn about its centre, so that its bump grows it in place.
    drawUITextNative({ visible = true, font = FONT_TITLE, group = RAW, text = tostring(roundGems),
                       hanchor = "HCENTER", vanchor = "VCENTER" }, x + 60, mid, scale, scale, rotation)
    resetRenderState()
    res.drawSprite("ICON_STAR", x + 126, mid)
    drawText(RAW, tostring(highscores.best), x + 146, mid, "LEFT", "VCENTER", FONT_TITLE)
    res.drawSprite("ICON_CLOCK", x + 226, mid)
    drawText(RAW, formatTime(roundTime), x + 246, mid, "LEFT", "VCENTER", FONT_TITLE)
end

function drawSelection(info)
    local w = math.min(380, screenWidth - 2 * MARGIN - 2 * PANEL_BORDER)
    local x = MARGIN + PANEL_BORDER
    res.useFont(FONT_TEXT)
    local lines = drawWrappedHeight(info.desc, w)
    local h = 42 + lines
    local y = screenHeight - MARGIN - PANEL_BORDER - h - mapHeight() - 2 * FRAME_BORDER - MARGIN
    if screenWidth > screenHeight then
        -- Side by side with the minimap when the screen is wide.
        y = screenHeight - MARGIN - PANEL_BORDER - h
    end
    drawBoxNative(PANEL_BOX, x, y, w, h, "LEFT", "TOP")
    drawText(TEXTS, info.name, x, y, "LEFT", "TOP", FONT_TITLE)
    drawWrapped(info.desc, x, y + 40, w)
end

function drawWrappedHeight(id, width)
    local key = id .. "@" .. width
    if not wrapCache[key] then
        -- Measuring is wrapping: draw nothing, keep the lines.
        clipText(TEXTS, id, width)
        local lines = {}
        for k, line in ipairs(clippedText.lines) do
            lines[k] = line
        end
        wrapCache[key] = lines
    end
    return #wrapCache[key] * (res.getFontHeight() + 4)
end

function drawMessage()
    local y = MARGIN + 44 + 2 * PANEL_BORDER + 8
    local alpha = math.min(1, messageTime * 2)
    drawUITextNative({ visible = true, font = FONT_TEXT, group = TEXTS, text = message, hanchor = "HCENTER",
                       vanchor = "TOP", alpha = alpha }, screenWidth / 2, y)
    resetRenderState()
end

-- Minimap --------------------------------------------------------------------------------------

function mapWidth()
    return MAP_CANVAS * math.sqrt(2)
end

function mapHeight()
    return mapWidth() / 2
end

function mapCentre()
    return screenWidth - MARGIN - FRAME_BORDER - mapWidth() / 2, screenHeight - MARGIN - FRAME_BORDER - mapHeight() / 2
end

function paintMinimap()
    clearOverlayCanvas(0, 0, 0, 0)
    -- The painter centres each sprite at (x, H - y) of the canvas, H being the context's
    -- height. TODO(engine): check the orientation and H against the painter once the game runs:
    -- whether H is the screen's height or the canvas's while the canvas is the render target.
    local H = screenHeight
    for j = 0, level.size - 1 do
        for i = 0, level.size - 1 do
            local cx = MAP_INSET + i * MAP_TILE + MAP_TILE / 2
            local cy = MAP_INSET + j * MAP_TILE + MAP_TILE / 2
            paintToOverlayCanvas(mapDots[tileKey(i, j)], cx, H - cy, MAP_TILE, MAP_TILE)
        end
    end
    minimapPainted = true
end

-- A world point on the screen's minimap.
function minimapPoint(x, y)
    local cx, cy = mapCentre()
    local scale = MAP_TILE / TILE_SIZE
    local mid = level.size * TILE_SIZE / 2
    local u, v = (x - mid) * scale, (y - mid) * scale
    local r = math.sqrt(0.5)
    return cx + (u - v) * r, cy + (u + v) * r * 0.5
end

-- A tap on the minimap moves the camera there.
function minimapHit(px, py)
    local cx, cy = mapCentre()
    local r = math.sqrt(0.5)
    local a, b = (px - cx) / r, (py - cy) / (r * 0.5)
    local u, v = (a + b) / 2, (b - a) / 2
    local half = level.size * MAP_TILE / 2
    if math.abs(u) > half or math.abs(v) > half then
        return false
    end
    local scale = MAP_TILE / TILE_SIZE
    local mid = level.size * TILE_SIZE / 2
    Tilemap.setTileCameraPosition(mid + u / scale, mid + v / scale)
    return true
end

function drawMinimap()
    local cx, cy = mapCentre()
    local w, h = mapWidth(), mapHeight()
    drawBoxNative(FRAME_BOX, cx - w / 2, cy - h / 2, w, h, "LEFT", "TOP",
                  { red = 0.06, green = 0.12, blue = 0.08, alpha = 0.7 })
    -- Turned by 45 degrees about its centre and squashed to half its height, the top-down map
    -- takes the world's orientation: the world's x axis runs down to the right. The render
    -- state's scale applies to the whole position, so y is given divided by it.
    local squash = 0.5
    local half = MAP_CANVAS / 2
    setRenderState(0, 0, 1, squash, math.pi / 4, half, half, 1)
    drawOverlayCanvas(cx - half, cy / squash - half, MAP_CANVAS, MAP_CANVAS)
    resetRenderState()
    for _, id in ipairs(gems) do
        local info = objectInfo[id]
        if info and not isInBarn(info.i, info.j) then
            local x, y = minimapPoint(info.x, info.y)
            res.drawSprite("MAP_GEM", x, y)
        end
    end
    local x, y = minimapPoint(walker.x, walker.y)
    res.drawSprite("MAP_WALKER", x, y)
    x, y = minimapPoint(Tilemap.getTileCameraPosition())
    res.drawSprite("MAP_VIEW", x, y)
end

-- Panels ---------------------------------------------------------------------------------------

local PANELS = {}

function drawPanel()
    local w = math.min(440, screenWidth - 2 * MARGIN - 2 * PANEL_BORDER)
    local h = PANELS[panel].height(w)
    local x = (screenWidth - w) / 2
    local y = (screenHeight - h) / 2
    if panelTime < POP_SECONDS then
        -- Popping open: the box alone, grown about its centre.
        local ox, oy, sx, sy = Tilemap.getMenuAnimationValues({ animationID = ANIM_POP, t = panelTime / POP_SECONDS,
                                                               minX = x, minY = y, maxX = x + w, maxY = y + h,
                                                               offsetX = x, offsetY = y })
        drawBoxNative(PANEL_BOX, ox, oy, w * sx, h * sy, "LEFT", "TOP")
        return
    end
    drawBoxNative(PANEL_BOX, x, y, w, h, "LEFT", "TOP")
    PANELS[panel].draw(x, y, w, h)
end

local function title(id, x, y, w)
    drawUITextNative({ visible = true, font = FONT_TITLE, group = TEXTS, text = id, hanchor = "HCENTER", vanchor = "TOP" },
                     x + w / 2, y)
    resetRenderState()
    return 48
end

PANELS.title = {
    height = function(w)
        return 48 + drawWrappedHeight("HINT_GOAL", w) + 12 + drawWrappedHeight("HINT_CONTROLS", w) + 16 + 44 + 2 * 72
    end,
    draw = function(x, y, w, h)
        local top = y + title("GAME_TITLE", x, y, w)
        -- A house of the meadow beside the title, drawn from its composite's parts.
        drawCompoObjectLua(x + 36, y + 64, 0.5, 0.5, 0, { { sprite = "HOUSE_RED", x = 0, y = 0, angle = 0, scale = 1 } })
        resetRenderState()
        local _, float = Tilemap.getMenuAnimationValues({ animationID = ANIM_FLOAT, t = (hudTime % FLOAT_SECONDS) / FLOAT_SECONDS,
                                                          minX = 0, minY = 0, maxX = 1, maxY = 1 })
        top = top + drawWrapped("HINT_GOAL", x, top + float, w) + 12
        top = top + drawWrapped("HINT_CONTROLS", x, top, w) + 16
        res.drawSprite("ICON_STAR", x + 16, top + 18)
        drawText(TEXTS, "HUD_BEST", x + 40, top + 18, "LEFT", "VCENTER")
        drawText(RAW, tostring(highscores.best), x + w, top + 18, "RIGHT", "VCENTER", FONT_TITLE)
        top = top + 44 + 16
        drawButton(x + 16, top, w - 32, 40, startRound, "MENU_PLAY")
        drawButton(x + 16, top + 72, w - 32, 40, function() openPanel("settings") end, "MENU_SETTINGS", "ICON_SETTINGS")
    end,
}

PANELS.pause = {
    height = function()
        return 48 + 2 * 72
    end,
    draw = function(x, y, w)
        local top = y + 48 + 16
        drawButton(x + 16, top, w - 32, 40, resumeRound, "MENU_RESUME")
        drawButton(x + 16, top + 72, w - 32, 40, function() openPanel("settings") end, "MENU_SETTINGS", "ICON_SETTINGS")
        title("GAME_TITLE", x, y, w)
    end,
}

PANELS.settings = {
    height = function()
        return 48 + 3 * 72
    end,
    draw = function(x, y, w)
        local top = y + title("MENU_SETTINGS", x, y, w) + 16
        drawText(TEXTS, "SETTINGS_SOUND", x, top + 20, "LEFT", "VCENTER")
        local on = settings.audioEnabled
        drawButton(x + w - 150, top, 150, 40, function() setSoundOn(not on) end, on and "SETTINGS_ON" or "SETTINGS_OFF",
                   on and "ICON_SOUND_ON" or "ICON_SOUND_OFF")
        top = top + 72
        drawText(TEXTS, "SETTINGS_VOLUME", x, top + 20, "LEFT", "VCENTER")
        drawButton(x + w - 216, top, 40, 40, function() changeVolume(-0.1) end, nil, "ICON_MINUS")
        drawButton(x + w - 40, top, 40, 40, function() changeVolume(0.1) end, nil, "ICON_PLUS")
        local bx, bw = x + w - 160, 104
        drawRect(0.3, 0.22, 0.12, 1, bx, top + 14, bx + bw, top + 26, false)
        drawRect(0.35, 0.7, 0.3, 1, bx, top + 14, bx + bw * res.getMasterVolume(), top + 26, false)
        top = top + 72
        drawButton(x + 16, top, w - 32, 40, panelBack, "MENU_BACK")
    end,
}

PANELS.over = {
    height = function()
        return 48 + 3 * 36 + 16 + 72
    end,
    draw = function(x, y, w)
        local top = y + title("ROUND_OVER", x, y, w)
        drawText(TEXTS, "ROUND_RESULT", x, top + 16, "LEFT", "VCENTER")
        drawText(RAW, tostring(roundGems), x + w, top + 16, "RIGHT", "VCENTER", FONT_TITLE)
        top = top + 36
        if roundWasBest then
            res.drawSprite("ICON_STAR", x + 16, top + 16)
            drawText(TEXTS, "ROUND_NEW_BEST", x + 40, top + 16, "LEFT", "VCENTER")
        end
        top = top + 36
        drawText(TEXTS, "HUD_TOTAL", x, top + 16, "LEFT", "VCENTER")
        drawText(RAW, tostring(highscores.total), x + w, top + 16, "RIGHT", "VCENTER", FONT_TITLE)
        top = top + 36 + 16
        drawButton(x + 16, top, w - 32, 40, startRound, "MENU_AGAIN")
    end,
}

-- The goal marker and the other sprites that belong to the world but are drawn over it.
function drawWorldOverlays()
    -- While a gem waits under the closed barn's roof, a glint above the roof gives it away.
    if barn and not barn.open then
        for _, id in ipairs(gems) do
            local info = objectInfo[id]
            if info and isInBarn(info.i, info.j) and math.floor(hudTime * 2) % 2 == 0 then
                -- Back along both axes is up on the screen: above the roof's ridge.
                local lift = 2.6 * TILE_SIZE
                Tilemap.drawHUDSpriteToTileWorldLocation(barn.x - lift, barn.y - lift, "SPARK_1", 1.5, 1.5)
            end
        end
    end
    resetRenderState()
end
