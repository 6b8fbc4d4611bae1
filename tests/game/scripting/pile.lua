-- A level script that poses the sixty boxes of its level onto one point in
-- every frame, within every quota of the API: the physics step then
-- resolves their 1770 overlaps. With spread set, each box goes to a place
-- of its own, clear of the others.
posed = 0

function frame()
    for i = 1, 60 do
        if spread then
            setPose("b" .. i, -1.3 + (i % 10) * 0.27, -0.3 + math.floor(i / 10) * 0.27, 0)
        else
            setPose("b" .. i, 0, 0, 0)
        end
    end
    posed = posed + 1
end
