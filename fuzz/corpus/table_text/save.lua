score = 120
name = "ann"
flags = {
    true,false,
}
pos = {
    x = 1.5,
    y = 2,
}
