-- The walker: a world object that follows the path finder's routes tile by tile, turned to one
-- of four directions and stepping through four frames, with a footstep heard where it walks.

WALKER_SPEED = 2.2 * TILE_SIZE -- world units a second
WALKER_FRAME_TIME = 0.12
-- The walker's parts: 0 its shadow, 1 its body.
WALKER_BODY = 1

walker = { route = {}, next = 1, dir = "SE", frame = 0, frameTime = 0 }

function createWalker()
    local start = level.walkerStart
    walker.x, walker.y = tileCentre(start.i, start.j)
    walker.id = Tilemap.createNewTileObject({
        selectable = true,
        type = TYPE_WALKER,
        renderQueue = QUEUE_OBJECTS,
        primitives = {
            { name = "shadow", sprite = "WALKER_SHADOW", renderQueue = QUEUE_GROUND_DECOR },
            { name = "body", sprite = "WALKER_SE_0" },
        },
    })
    walker.i, walker.j = Tilemap.addTileObjectToWorldLocation(walker.id, walker.x, walker.y, false)
    objectInfo[walker.id] = { kind = "walker", name = "OBJ_WALKER", desc = "DESC_WALKER", x = walker.x, y = walker.y,
                              i = walker.i, j = walker.j }
end

-- The free tile nearest to (i, j), looking at most two tiles away; nil when there is none.
local function nearestFreeTile(i, j)
    if canStandOn(i, j) then
        return i, j
    end
    local best, bi, bj
    for dj = -2, 2 do
        for di = -2, 2 do
            local d = di * di + dj * dj
            if canStandOn(i + di, j + dj) and (not best or d < best) then
                best, bi, bj = d, i + di, j + dj
            end
        end
    end
    return bi, bj
end

-- Sends the walker toward the world point; false when it cannot go there.
function walkTo(x, y)
    local gi, gj = Tilemap.getTileIndex(x, y)
    gi, gj = nearestFreeTile(gi, gj)
    if not gi then
        return false
    end
    local gx, gy = tileCentre(gi, gj)
    local route = Tilemap.getPath(walker.x, walker.y, gx, gy)
    -- The route holds pairs of column and row from the walker's tile to the goal, the first and
    -- the last pair twice. Tiles of water and houses cost more but are not forbidden to the
    -- path finder: the walker stops before the first of them.
    local points = {}
    for k = 1, #route - 1, 2 do
        local i, j = route[k], route[k + 1]
        local last = points[#points]
        if not last or last.i ~= i or last.j ~= j then
            if #points > 0 and not canStandOn(i, j) then
                break
            end
            points[#points + 1] = { i = i, j = j }
        end
    end
    if #points < 2 then
        return false
    end
    walker.route = points
    -- The first point is the walker's own tile; it walks on from where it stands.
    walker.next = 2
    local goal = points[#points]
    showGoalMarker(goal.i, goal.j)
    return true
end

function stopWalker()
    walker.route = {}
    walker.next = 1
    hideGoalMarker()
end

local function faceToward(dx, dy)
    -- World x runs down to the right on the screen, world y down to the left.
    if math.abs(dx) >= math.abs(dy) then
        return dx > 0 and "SE" or "NW"
    end
    return dy > 0 and "SW" or "NE"
end

local function showFrame()
    Tilemap.setSpriteParameters(walker.id, WALKER_BODY, { sprite = "WALKER_" .. walker.dir .. "_" .. walker.frame })
end

function updateWalker(dt)
    local target = walker.route[walker.next]
    if not target then
        if walker.frame ~= 0 then
            walker.frame = 0
            showFrame()
        end
        return
    end
    local tx, ty = tileCentre(target.i, target.j)
    local dx, dy = tx - walker.x, ty - walker.y
    local distance = math.sqrt(dx * dx + dy * dy)
    local step = WALKER_SPEED * dt
    local dir = distance > 0.01 and faceToward(dx, dy) or walker.dir
    if step >= distance then
        walker.x, walker.y = tx, ty
        walker.next = walker.next + 1
        if not walker.route[walker.next] then
            walker.route = {}
            hideGoalMarker()
        end
    else
        walker.x = walker.x + dx / distance * step
        walker.y = walker.y + dy / distance * step
    end
    walker.frameTime = walker.frameTime + dt
    local turned = dir ~= walker.dir
    walker.dir = dir
    if walker.frameTime >= WALKER_FRAME_TIME then
        walker.frameTime = walker.frameTime - WALKER_FRAME_TIME
        walker.frame = (walker.frame + 1) % 4
        if walker.frame % 2 == 1 then
            Tilemap.playSpatialSound({ clipName = "footstep", x = walker.x, y = walker.y, radius = 520, volume = 0.7,
                                       track = TRACK_WORLD, looping = false })
        end
        showFrame()
    elseif turned then
        showFrame()
    end
    moveWalkerObject()
end

-- Moving an object is taking it off its tile and placing it again, exactly at its point.
function moveWalkerObject()
    local oldI, oldJ = walker.i, walker.j
    Tilemap.removeTileObjectFromIndex(walker.id, walker.i, walker.j)
    walker.i, walker.j = Tilemap.addTileObjectToWorldLocation(walker.id, walker.x, walker.y, false)
    local info = objectInfo[walker.id]
    info.x, info.y, info.i, info.j = walker.x, walker.y, walker.i, walker.j
    if walker.i ~= oldI or walker.j ~= oldJ then
        walkerEnteredTile(walker.i, walker.j)
    end
end

function walkerEnteredTile(i, j)
    collectGemAt(i, j)
    setBarnOpen(isInBarn(i, j))
end
