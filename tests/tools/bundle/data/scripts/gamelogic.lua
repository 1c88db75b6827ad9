-- A main script as the data build packs it.
started = false

function update(dt)
    started = true
    return dt * 2
end
