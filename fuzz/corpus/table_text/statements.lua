local t = {}
for i = 1, 10 do t[i] = i * 2 end
items = t
if #t > 5 then many = true else many = false end
text = "a" .. "b" .. 3
inf, nan = 1e999, -(0/0)
f = function(x) return x end
