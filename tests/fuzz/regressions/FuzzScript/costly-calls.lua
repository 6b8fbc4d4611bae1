local s = string.rep('x', 1e6) local t = {} for i = 1, 2000 do t[i] = s end
function frame() while true do table.sort(t) collectgarbage('collect') end end