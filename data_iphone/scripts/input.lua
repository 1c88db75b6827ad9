-- Touches, the mouse wheel and the keys: a drag pans the camera, two fingers or the wheel zoom,
-- a tap selects what is under it and sends the walker there; the HUD takes its own touches.

DRAG_START = 12 -- pixels a touch moves before it is a drag and not a tap
TAP_SECONDS = 0.6

touchesDown = {}
pinch = nil

local function zoomTo(scale)
    -- The tile world keeps the scale within its limits.
    Tilemap.setTileMapScale(scale)
end

function handleInput(dt)
    local seen = {}
    local list = cursor.touches or {}
    for _, t in ipairs(list) do
        seen[t.id] = true
        local d = touchesDown[t.id]
        if not d then
            d = { x0 = t.x, y0 = t.y, x = t.x, y = t.y, age = 0, moved = false }
            d.hud = hudTouchDown(t.x, t.y)
            touchesDown[t.id] = d
        else
            d.age = d.age + dt
            local dx, dy = t.x - d.x, t.y - d.y
            if math.abs(t.x - d.x0) + math.abs(t.y - d.y0) > DRAG_START then
                d.moved = true
            end
            if d.moved and not d.hud and not pinch and #list == 1 then
                Tilemap.moveTileCameraPosition(dx, dy)
            end
            d.x, d.y = t.x, t.y
        end
    end
    updatePinch(list)
    for id, d in pairs(touchesDown) do
        if not seen[id] then
            touchesDown[id] = nil
            touchEnded(d)
        end
    end
    if cursor.wheelTriggered then
        cursor.wheelTriggered = false
        local steps = cursor.wheel or 0
        -- A wheel that counts in 120ths of a notch.
        if math.abs(steps) >= 60 then
            steps = steps / 120
        end
        zoomTo(Tilemap.getTileMapScale() * (1 + 0.1 * steps))
    end
    if keyPressed.KEY_BACK or keyPressed.KEY_MENU then
        if state == "playing" then
            openPanel("pause")
        elseif panel == "settings" or panel == "pause" then
            panelBack()
        end
    end
end

-- Two fingers zoom by the change of their distance.
function updatePinch(list)
    if #list ~= 2 then
        pinch = nil
        return
    end
    local a, b = list[1], list[2]
    local distance = math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2)
    if not pinch then
        pinch = { distance = math.max(distance, 1), scale = Tilemap.getTileMapScale() }
        for _, d in pairs(touchesDown) do
            d.moved = true
        end
        return
    end
    zoomTo(pinch.scale * distance / pinch.distance)
end

function touchEnded(d)
    if d.moved or d.age > TAP_SECONDS then
        if d.hud then
            hudTouchCancelled()
        end
        return
    end
    if d.hud then
        hudTap(d.x, d.y)
        return
    end
    if hudTap(d.x, d.y) then
        return
    end
    worldTap(d.x, d.y)
end

-- A tap in the world: what is under it is selected (or unselected when tapped again), and the
-- walker goes there.
function worldTap(px, py)
    local id = Tilemap.selectObjectVisibleAtPixel(px, py)
    if id >= 0 and objectInfo[id] then
        if id == selectedId then
            selectObject(nil)
        else
            selectObject(id)
        end
        if id == walker.id then
            return
        end
    end
    if state ~= "playing" then
        return
    end
    local x, y = Tilemap.screenToTileWorld(px, py)
    if not walkTo(x, y) then
        showMessage("WALK_BLOCKED")
        res.playAudio("beep", 0.6, false, TRACK_UI)
    end
end
