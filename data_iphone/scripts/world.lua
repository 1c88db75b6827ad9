-- The tile world: the ground, the houses, trees, barn and well, the gems, and the camera.

-- World units per tile: with the tile world's projection a tile's diamond is then 64 by 32
-- pixels at zoom 1, the size of the tile sprites.
TILE_SIZE = 45.254834

-- Render queues, drawn in this order: the ground, what lies on it (shadows, the barn's hay),
-- the goal marker, the selection markers (queue 3, where the engine puts every object's
-- marker), what stands on the ground (sorted by depth among itself) and the particles.
QUEUE_GROUND, QUEUE_GROUND_DECOR, QUEUE_MARKER, QUEUE_GOAL, QUEUE_OBJECTS, QUEUE_EFFECTS = 0, 1, 3, 2, 4, 5

TYPE_GROUND, TYPE_TREE, TYPE_HOUSE, TYPE_BARN, TYPE_WELL, TYPE_GEM, TYPE_WALKER, TYPE_EFFECT = 1, 2, 3, 4, 5, 6, 7, 8

-- Per object id: kind, the text ids of its name and description, its world point and tile.
objectInfo = {}
-- Tiles the walker must not enter (water, houses, trees, the well), by tileKey.
blocked = {}
-- The minimap's dot for every tile, by tileKey.
mapDots = {}
-- The objects whose animation starts a little later, so that trees do not sway in step.
pendingAnimations = {}
barn = nil
gems = {}
nextGemSpot = 1
nextGemColour = 1

function tileKey(i, j)
    return j * level.size + i
end

function tileCentre(i, j)
    return Tilemap.getWorldCoordinatesForTileMapIndexes(i, j)
end

local GROUND = {
    ["."] = { sprites = { "TILE_GRASS_1", "TILE_GRASS_2", "TILE_GRASS_3" }, dot = "MAP_GRASS" },
    [","] = { sprites = { "TILE_GRASS_FLOWERS" }, dot = "MAP_GRASS" },
    ["s"] = { sprites = { "TILE_SAND" }, dot = "MAP_SAND" },
    ["w"] = { sprites = { "TILE_WATER_1", "TILE_WATER_1", "TILE_WATER_2" }, dot = "MAP_WATER", water = true },
    ["p"] = { sprites = { "TILE_STONE" }, dot = "MAP_STONE" },
    ["="] = { dot = "MAP_ROAD" },
    ["#"] = { dot = "MAP_ROAD" },
}

local OBJECTS = {
    house = { name = "OBJ_HOUSE", desc = "DESC_HOUSE", type = TYPE_HOUSE, dot = "MAP_HOUSE", size = 2, collision = true },
    barn = { name = "OBJ_BARN", desc = "DESC_BARN", type = TYPE_BARN, dot = "MAP_BARN", size = 2, occluding = true },
    well = { name = "OBJ_WELL", desc = "DESC_WELL", type = TYPE_WELL, dot = "MAP_WELL", size = 1, collision = true },
    oak = { name = "OBJ_OAK", desc = "DESC_OAK", type = TYPE_TREE, dot = "MAP_TREE", size = 1, collision = true, action = "sway" },
    -- Tall pines fade while the camera is close: the player sees what stands behind them.
    pine = { name = "OBJ_PINE", desc = "DESC_PINE", type = TYPE_TREE, dot = "MAP_TREE", size = 1, collision = true,
             action = "sway", zoomFade = true },
}

function groundAt(i, j)
    if i < 0 or j < 0 or i >= level.size or j >= level.size then
        return nil
    end
    return string.sub(level.rows[j + 1], i + 1, i + 1)
end

local function isWay(c)
    return c == "=" or c == "#" or c == "p"
end

-- A road or a bridge runs along x or y, or crosses, after its neighbours.
local function waySprite(c, i, j)
    local alongX = isWay(groundAt(i - 1, j)) or isWay(groundAt(i + 1, j))
    local alongY = isWay(groundAt(i, j - 1)) or isWay(groundAt(i, j + 1))
    if c == "#" then
        return alongY and not alongX and "TILE_BRIDGE_Y" or "TILE_BRIDGE_X"
    end
    if alongX and alongY then
        return "TILE_ROAD_CROSS"
    end
    return alongY and "TILE_ROAD_Y" or "TILE_ROAD_X"
end

function buildWorld()
    Tilemap.initializeTileManager(level.size, level.size, TILE_SIZE)
    local far = level.size * TILE_SIZE
    Tilemap.setPanLimits(0, 0, far, far)
    Tilemap.setScaleLimits(0.5, 2)
    Tilemap.setTileCameraPosition(far * 0.5, far * 0.5)
    Tilemap.setTileMapScale(1)
    Tilemap.loadAnimations({ { file = levelPath .. "/animations.json" } })
    buildGround()
    for _, o in ipairs(level.objects) do
        addObject(o)
    end
    createGoalMarker()
end

function buildGround()
    for j = 0, level.size - 1 do
        for i = 0, level.size - 1 do
            local c = groundAt(i, j)
            local kind = GROUND[c]
            local sprite
            if kind.sprites then
                sprite = kind.sprites[(i * 7 + j * 13) % #kind.sprites + 1]
            else
                sprite = waySprite(c, i, j)
            end
            local id = Tilemap.createNewTileObject({
                renderer = "optimizedTileRenderer",
                renderQueue = QUEUE_GROUND,
                type = TYPE_GROUND,
                -- Water is expensive for the path finder (a collision tile) as well as water.
                material_water = kind.water or false,
                collision = kind.water or false,
                primitives = { { sprite = sprite } },
            })
            local x, y = tileCentre(i, j)
            Tilemap.addTileObjectToWorldLocation(id, x, y, true)
            mapDots[tileKey(i, j)] = kind.dot
            if kind.water then
                blocked[tileKey(i, j)] = true
            end
        end
    end
end

-- The parts of an object from its composite sprite: each part sprite at its offset, named after
-- its sprite (the animation file's clips are named so); shadows and the barn's floor lie on
-- the ground.
function partsFromComposite(composite)
    local parts = {}
    for _, p in ipairs(res.getCompoSpriteData(composite)) do
        local sprite = p[1]
        local queue = QUEUE_OBJECTS
        if string.find(sprite, "_SHADOW$") or sprite == "BARN_FLOOR" then
            queue = QUEUE_GROUND_DECOR
        end
        parts[#parts + 1] = { name = sprite, sprite = sprite, offsetX = p[2], offsetY = p[3], renderQueue = queue }
    end
    return parts
end

-- The footprint's tiles of an object anchored at (i, j): 2x2 objects cover the tiles behind.
function footprint(size, i, j)
    local tiles = {}
    for a = 0, size - 1 do
        for b = 0, size - 1 do
            tiles[#tiles + 1] = { i = i - a, j = j - b }
        end
    end
    return tiles
end

function addObject(o)
    local kind = OBJECTS[o.kind]
    local description = {
        width = kind.size,
        height = kind.size,
        selectable = true,
        collision = kind.collision or false,
        occluding = kind.occluding or false,
        zoomFade = kind.zoomFade or false,
        type = kind.type,
        renderQueue = QUEUE_OBJECTS,
        primitives = partsFromComposite(o.composite),
    }
    if kind.size == 2 then
        -- The anchor is the front tile, so that the object is drawn after what stands behind it.
        description.collisionOffsetX = -1
        description.collisionOffsetY = -1
    end
    local id = Tilemap.createNewTileObject(description)
    local x, y = tileCentre(o.i, o.j)
    Tilemap.addTileObjectToWorldLocation(id, x, y, true)
    if kind.size == 2 then
        -- The marker under the whole footprint, whose centre lies half a tile behind the anchor.
        Tilemap.setObjectMarker(id, { sprite = "H_TILE_INDICATOR_SELECTION_2X2", offsetX = 0, offsetY = -16 })
    end
    objectInfo[id] = { kind = o.kind, name = kind.name, desc = kind.desc, x = x, y = y, i = o.i, j = o.j }
    for _, t in ipairs(footprint(kind.size, o.i, o.j)) do
        mapDots[tileKey(t.i, t.j)] = kind.dot
        if kind.collision then
            blocked[tileKey(t.i, t.j)] = true
        end
    end
    if kind.action then
        Tilemap.addAnimationClipsToObject(id, { kind.action })
        pendingAnimations[#pendingAnimations + 1] = { id = id, action = kind.action, delay = 0.37 * #pendingAnimations % 3 }
    end
    if o.smoke then
        addChimneyFire(id, o.composite, x, y)
    end
    if o.kind == "barn" then
        setupBarn(id, o, x, y)
    end
    return id
end

-- The barn is the world's occluder: its roof hides what lies under it until the walker goes in.
function setupBarn(id, o, x, y)
    local roof
    for index, p in ipairs(res.getCompoSpriteData(o.composite)) do
        if p[1] == "BARN_ROOF" then
            roof = index - 1
        end
    end
    barn = { id = id, x = x, y = y, roof = roof, open = false, tiles = {} }
    for _, t in ipairs(footprint(2, o.i, o.j)) do
        barn.tiles[tileKey(t.i, t.j)] = true
    end
    Tilemap.hideObjectsUnderOccluder(id, x, y)
end

function setBarnOpen(open)
    if not barn or barn.open == open then
        return
    end
    barn.open = open
    Tilemap.setSpriteParameters(barn.id, barn.roof, { visible = not open })
    if open then
        Tilemap.revealObjectsUnderOccluder(barn.id, barn.x, barn.y)
    else
        Tilemap.hideObjectsUnderOccluder(barn.id, barn.x, barn.y)
    end
end

function isInBarn(i, j)
    return barn ~= nil and barn.tiles[tileKey(i, j)] == true
end

-- The walker may stand on land (grass, sand, roads, the square, the barn's floor).
function canStandOn(i, j)
    if i < 0 or j < 0 or i >= level.size or j >= level.size then
        return false
    end
    return not blocked[tileKey(i, j)]
end

-- The marker of the walker's goal: an object of its own on the ground, moved from tile to tile.
function createGoalMarker()
    goalMarker = {
        id = Tilemap.createNewTileObject({
            type = TYPE_EFFECT,
            renderQueue = QUEUE_GOAL,
            primitives = { { sprite = "H_TILE_INDICATOR_TARGET" } },
        }),
    }
    Tilemap.setTileObjectVisible(goalMarker.id, false)
end

function showGoalMarker(i, j)
    hideGoalMarker()
    local x, y = tileCentre(i, j)
    goalMarker.i, goalMarker.j = Tilemap.addTileObjectToWorldLocation(goalMarker.id, x, y, true)
    Tilemap.setTileObjectVisible(goalMarker.id, true)
end

function hideGoalMarker()
    if goalMarker.i then
        Tilemap.removeTileObjectFromIndex(goalMarker.id, goalMarker.i, goalMarker.j)
        goalMarker.i, goalMarker.j = nil, nil
    end
    Tilemap.setTileObjectVisible(goalMarker.id, false)
end

function updateWorld(dt)
    for k = #pendingAnimations, 1, -1 do
        local a = pendingAnimations[k]
        a.delay = a.delay - dt
        if a.delay <= 0 then
            Tilemap.playAnimationAction(a.id, a.action)
            table.remove(pendingAnimations, k)
        end
    end
    removeFinishedEffects()
end

-- Gems ---------------------------------------------------------------------------------------

function placeGems()
    local tries = 0
    while #gems < level.gemsAtOnce and tries < #level.gemSpots do
        tries = tries + 1
        local spot = level.gemSpots[nextGemSpot]
        nextGemSpot = nextGemSpot % #level.gemSpots + 1
        local x, y = tileCentre(spot.i, spot.j)
        local free = Tilemap.getObjectOfType(x, y, TYPE_GEM) == -1
        if free and not (spot.i == walker.i and spot.j == walker.j) then
            spawnGem(spot.i, spot.j)
        end
    end
end

function spawnGem(i, j)
    local colour = level.gemColours[nextGemColour]
    nextGemColour = nextGemColour % #level.gemColours + 1
    local id = Tilemap.createNewTileObject({
        selectable = true,
        type = TYPE_GEM,
        renderQueue = QUEUE_OBJECTS,
        primitives = {
            { name = "shadow", sprite = "GEM_SHADOW", renderQueue = QUEUE_GROUND_DECOR },
            { name = "gem", sprite = "GEM_" .. colour },
        },
    })
    local x, y = tileCentre(i, j)
    Tilemap.addTileObjectToWorldLocation(id, x, y, true)
    Tilemap.addAnimationClipsToObject(id, { "bob" })
    Tilemap.playAnimationAction(id, "bob")
    objectInfo[id] = { kind = "gem", name = "OBJ_GEM", desc = "DESC_GEM", x = x, y = y, i = i, j = j, colour = colour }
    gems[#gems + 1] = id
    return id
end

function removeGem(id)
    local info = objectInfo[id]
    if selectedId == id then
        selectObject(nil)
    end
    Tilemap.removeTileObjectFromIndex(id, info.i, info.j)
    Tilemap.removeTileObject(id)
    objectInfo[id] = nil
    for k, g in ipairs(gems) do
        if g == id then
            table.remove(gems, k)
            break
        end
    end
end

function clearGems()
    while #gems > 0 do
        removeGem(gems[#gems])
    end
end

-- The walker stepped onto tile (i, j).
function collectGemAt(i, j)
    local x, y = tileCentre(i, j)
    local id = Tilemap.getObjectOfType(x, y, TYPE_GEM)
    if id < 0 or state ~= "playing" then
        return
    end
    local info = objectInfo[id]
    res.playAudio("sparkle", 0.9, false, TRACK_WORLD)
    burstSparks(info.x, info.y)
    removeGem(id)
    gemCollected(info.colour, info.x, info.y)
    placeGems()
end

-- Selection ----------------------------------------------------------------------------------

selectedId = nil

function selectObject(id)
    if selectedId then
        Tilemap.setObjectSelected(selectedId, false)
    end
    selectedId = id
    if id then
        Tilemap.setObjectSelected(id, true)
        local info = objectInfo[id]
        burstSparks(info.x, info.y)
        res.playAudio("click", 1, false, TRACK_UI)
        selectionShown = 0
    end
end

function objectAt(id)
    return objectInfo[id]
end
