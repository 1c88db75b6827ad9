a = {
    b = {
        1,2,
    },
    ["my key"] = "quote \" and \n newline",
    [7] = -0,
    big = 1.23457e+06,
    list = {
        1,2,
        [4] = 4,
    },
    empty = {

    },
}
