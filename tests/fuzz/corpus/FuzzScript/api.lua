local t = {} for i = 1, 10 do t[#t + 1] = string.format('%d', i) end
function frame() local ok, x = probe('a', true, 2.5, 3) s = table.concat(t, ',') for w in s:gmatch('%d+') do x = x + #w end coroutine.wrap(function() return x end)() end
