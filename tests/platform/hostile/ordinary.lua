-- Not hostile: what ordinary scripts do with strings and tables must work
-- in every frame and never be refused.
local line = string.rep(" ", 50) .. "alpha = beta" .. string.rep(" ", 58)
local text = {}
for i = 1, 500 do
    text[i] = "word" .. i
end
text = table.concat(text, " ")

function frame()
    local k, v = line:match("%s*(%w+)%s*=%s*(%w+)")
    assert(k == "alpha" and v == "beta")
    local n = 0
    for w in text:gmatch("%a+%d+") do
        n = n + 1
    end
    assert(n == 500)
    assert(#string.rep("x", 1e6) == 1e6)
    local t = {}
    for i = 1, 200 do
        t[i] = (i * 7) % 200
    end
    table.sort(t)
    assert(t[1] == 0)
end
