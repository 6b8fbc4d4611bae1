#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets to tests/fuzz/corpus/<target>/:
a few small, valid files of each kind, taken from the game's data or made
here the way the tests make their fixtures; and to
tests/fuzz/regressions/<target>/ hand-made hostile inputs that once crashed
or misled the game, beside the fuzzers' own saved crash inputs; CI replays
them all before fuzzing. Deterministic: running it
again gives the same bytes."""
import io
import os
import shutil
import struct

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fuzz", "corpus")
REGRESSIONS = os.path.join(ROOT, "tests", "fuzz", "regressions")


def write(target, name, data, out=None):
    out = out or OUT
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def copy(target, name, source):
    with open(os.path.join(ROOT, source), "rb") as f:
        write(target, name, f.read())


def image(mode, size, fmt, **options):
    img = Image.new(mode, size)
    w, h = size
    img.putdata([tuple((x * 37 + y * 11 + c * 50) % 256 for c in range(len(mode))) if len(mode) > 1
                 else (x * 37 + y * 11) % 256 for y in range(h) for x in range(w)])
    out = io.BytesIO()
    img.save(out, fmt, **options)
    return out.getvalue()


def wav(tag, channels, bits, frames, extra=b""):
    data = bytes((i * 7 + 3) % 256 for i in range(frames * channels * bits // 8))
    fmt = struct.pack("<HHIIHH", tag, channels, 22050, 22050 * channels * bits // 8, channels * bits // 8, bits)
    fmt += extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


PCM_GUID = bytes([1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71])

LEVEL = (
    '<level amountwin="2500">\n'
    '  <material name="wood" texture="data/gfx/materials/wood.jpg" density="2" friction="0.4" restitution="0.1"/>\n'
    '  <body id="7" name="plank" dynamic="1" pos="0.5 0.5">\n'
    '    <shape><v>0 0</v><v>0.5 0</v><v>0.5 0.1</v><v>0 0.1</v></shape>\n'
    '  </body>\n'
    '  <body id="9" name="floor" pos="0 -1">\n'
    '    <shape><v>-3 -0.25</v><v>3 -0.25</v><v>3 0.25</v><v>0 0</v><v>-3 0.25</v></shape>\n'
    '  </body>\n'
    '  <joint type="revolute" body0="7" body1="0" point0="0.25 0.05" point1="0.75 0.55"/>\n'
    '  <handle body="7" pos="0.25 0.05"/>\n'
    '  <target pos="-1.5 2"/>\n'
    '  <dude pos="2 -0.75"/>\n'
    '  <hut pos="0 -0.75"/>\n'
    '  <liana pos="1 3" size="0.8"/>\n'
    '</level>\n')

PROGRESS = (
    '<dribbo version="1.0">\n'
    '    <worldavailable world="0" />\n'
    '    <score world="0" level="0" score="5" particles="2875" />\n'
    '    <score world="0" level="1" score="3" particles="4100" />\n'
    '    <worldavailable world="1" />\n'
    '    <active world="0" level="1" />\n'
    '    <options music="off" />\n'
    '</dribbo>\n')


def frame(command, payload):
    return struct.pack(">hi", command, len(payload)) + payload


def regression(target, name, data):
    write(target, name, data, REGRESSIONS)


def box(attributes, x0, y0, x1, y1):
    return ('<body %s><shape><v>%r %r</v><v>%r %r</v><v>%r %r</v><v>%r %r</v></shape></body>'
            % (attributes, x0, y0, x1, y0, x1, y1, x0, y1))


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    # The regressions folder also holds the crash inputs the fuzzers found,
    # saved by hand: only the files made here are written again.
    floor = box('pos="0 -1"', -3.0, -0.25, 3.0, 0.25)
    regression("FuzzLevel", "vertex-1e20.xml",
               '<level><body dynamic="1"><shape><v>1e20 0</v><v>1 0</v><v>1 1</v><v>0 1</v></shape></body>'
               + floor + '</level>')
    regression("FuzzLevel", "speck-far-out.xml",
               '<level>' + box('dynamic="1"', 99.9, 99.9, 100.0, 100.0) + box('dynamic="1"', 1000.0, 1000.0, 1000.1, 1000.1)
               + floor + '</level>')
    regression("FuzzLevel", "foil.xml", '<level>' + box('dynamic="1"', 0.0, 0.0, 1.0, 0.0005) + floor + '</level>')
    regression("FuzzLevel", "outline-1e19.xml",
               '<level><body><shape><v>1e19 1e19</v><v>-1e19 1e19</v><v>0 -1e19</v></shape></body></level>')
    regression("FuzzXml", "closers-in-comment.xml", "<e>" * 200 + "<!--" + "</e>" * 60 + "-->" + "<e>" * 60)
    regression("FuzzXml", "utf8-hides-closers.xml",
               b"\xef\xbb\xbf" + b"<e>" * 200 + b"<f>\xf0</e></f>" * 60 + b"<e>" * 60)
    regression("FuzzXml", "utf8-cut-at-the-end.xml", b"\xef\xbb\xbf<a>\xf0")
    regression("FuzzProgress", "numbers-out-of-range.xml",
               '<dribbo version="1.0"><score world="1" level="2" score="99999999999" particles="-5" />'
               '<active world="2147483648" level="-2147483649" /></dribbo>')
    regression("FuzzWav", "mulaw.wav", wav(7, 1, 8, 30))
    regression("FuzzNumbers", "past-an-int.txt", "99999999999 -99999999999")
    copy("FuzzPng", "danger.png", "data/gfx/danger.png")
    write("FuzzPng", "grey-alpha.png", image("LA", (5, 3), "PNG"))
    write("FuzzPng", "palette.png", image("P", (4, 4), "PNG", transparency=3))
    write("FuzzJpeg", "rgb.jpg", image("RGB", (8, 8), "JPEG", quality=80))
    write("FuzzJpeg", "grey.jpg", image("L", (9, 5), "JPEG", quality=60))
    write("FuzzWav", "pcm16.wav", wav(1, 2, 16, 20))
    write("FuzzWav", "pcm8.wav", wav(1, 1, 8, 21))
    write("FuzzWav", "extensible.wav", wav(0xfffe, 1, 16, 10, struct.pack("<HHI", 22, 16, 4) + PCM_GUID))
    copy("FuzzVorbis", "click.ogg", "data/snd/click.ogg")
    write("FuzzXml", "level.xml", LEVEL)
    write("FuzzXml", "odd.xml", '<?xml version="1.0"?><!-- c --><a x=\'1\'><![CDATA[<b>]]><c/>t&amp;</a>')
    write("FuzzLevel", "level.xml", LEVEL)
    write("FuzzProgress", "progress.xml", PROGRESS)
    write("FuzzLinkFrames", "frames.bin", frame(2, b"\0\0\0\1abc") + frame(3, b"") + frame(7, bytes(range(40))))
    for i, text in enumerate(["1.5", "-2 3", "  1e20\t-0.5 ", "99999999999", "nan inf", "0x10 1e-40"]):
        write("FuzzNumbers", "number%d.txt" % i, text)
    program_inputs()
    script_corpus()


def program_inputs():
    """Seeds and regressions of the program's own inputs: touch scripts,
    command lines, world files and the menu file."""
    write("FuzzTouchScript", "tap.txt", "# a tap, then the home button\n3 down 1 100 200\n3 up 1 100 200\n"
          "9 background\n12 foreground\n12 active\n")
    write("FuzzTouchScript", "two-fingers.txt", "0 down 1 10 20\n0 down 2 30 40\n1 move 1 11 21\n1 move 2 31 41\n"
          "1 move 1 12 22\n2 up 1 12 22\r\n2 cancel 2 0 0\n5 resign\n6 terminate\n")
    write("FuzzTouchScript", "out-of-order.txt", "7 up 4 1.5 -2.5\n2 down 4 0 0\n5 move 4 1e3 -1e3\n")
    regression("FuzzTouchScript", "far-off-the-screen.txt", "0 down 1 3e9 5\n1 move 1 2e9 -2e9\n2 up 1 -3e9 1e38\n")
    regression("FuzzTouchScript", "overlong-trailing-word.txt", "0 down 1 5 5 " + "9" * 80 + "\n1 up 1 5 5\n")
    regression("FuzzTouchScript", "last-frame-far.txt", "0 down 1 5 5\n2147483647 up 1 5 5\n")
    for name, words in [("window.txt", ["--dev", "--workers", "1", "--level", "data/worlds/1/level01.xml"]),
                        ("headless.txt", ["--headless", "--frames", "10", "--script", "touches.txt", "--out", "frames",
                                          "--every", "2", "--audio", "mix.wav", "--trace", "trace.txt"]),
                        ("help.txt", ["-h"])]:
        write("FuzzCommandLine", name, "\0".join(words))
    regression("FuzzCommandLine", "unknown-last.txt", "--headless\0--bogus")
    regression("FuzzCommandLine", "past-an-int.txt", "--frames\0" + "9" * 30)
    copy("FuzzWorldFile", "world1.xml", "data/worlds/1/world.xml")
    copy("FuzzWorldFile", "world4.xml", "data/worlds/4/world.xml")
    regression("FuzzWorldFile", "comment-and-quotes.xml",
               '<world><!-- <level file="data/worlds/1/level02.xml"/> -->'
               "<level file='data/worlds/1/level01.xml' region='1 2 3 4' unlock='0'/>"
               '<level file="back" region="0 0 0 0"/>'
               '<level file="data/worlds/1/level02.xml" region="1e30 -1e30 nan" unlock="99999999999"/></world>')
    copy("FuzzMenuFile", "game.xml", "data/game.xml")
    regression("FuzzMenuFile", "wrong-root.xml", '<gui><main region="0 0 10 10" command="play"/></gui>')


def script_corpus():
    """Level scripts: two shipped ones, and hostile ones that once reached
    the player's files, froze the game or would have crashed it."""
    copy("FuzzScript", "level01.lua", "data/worlds/1/level01.lua")
    copy("FuzzScript", "about.lua", "data/about/about.lua")
    write("FuzzScript", "api.lua",
          "local t = {} for i = 1, 10 do t[#t + 1] = string.format('%d', i) end\n"
          "function init() loadTexture('drop', 'data/about/drop.png', false) loadSound('click2', 'data/snd/click.ogg')"
          " end\n"
          "function frame() local x, y = getPixelCoord(0.5, -0.5) s = table.concat(t, ',')"
          " for w in s:gmatch('%d+') do x = x + #w end\n"
          "  coroutine.wrap(function() return x end)() touch(0, 0.1, 0.2) spawnFire(0.2, -0.5) shakeCamera(0.3)"
          " playSound('click2', 0.5)\n"
          "  local down, tx, ty = getTouch(0) enableControls(inFlames(0.2, -0.5, 0.1))"
          " spawnRock(0, 1, 0.2, -0.5, 1, false) end\n"
          "function draw() setCamera(10, 5, 1.5) drawTexture('drop', 0.5, 512, 384, 0.3, 1)"
          " emitFlower(0, 0, 0.01, 0.02) drawFlowers() end\n")
    regression("FuzzScript", "system.lua",
               "function frame() io.open('/etc/passwd') os.execute('true') end")
    regression("FuzzScript", "bytecode.lua", b"\033Lua\x51\x00\x01\x04\x08\x04\x08\x00")
    regression("FuzzScript", "endless-frame.lua", "function frame() while true do end end")
    regression("FuzzScript", "endless-handler.lua",
               "function frame() while true do xpcall(frame, function() while true do end end) end end")
    regression("FuzzScript", "hoard.lua",
               "function frame() local t = {} while true do t[#t + 1] = string.rep('x', 4096) .. #t end end")
    regression("FuzzScript", "deep-pattern.lua",
               "function frame() string.find(string.rep('a', 1e5), string.rep('a?', 1e5)) end")
    regression("FuzzScript", "empty-rep.lua", "function frame() local s = string.rep('', 1e15) end")
    regression("FuzzScript", "big-strings.lua",
               "function frame() local t = {} while true do t[#t + 2] = string.rep('x', 38416) .. #t end end")
    # The same string each turn is found among the interned ones: copied
    # again, never allocated.
    regression("FuzzScript", "same-big-string.lua",
               "function frame() local t = {} while true do t[2] = string.rep('x\\0', 9208) end end")
    # Each coroutine once counted its first instructions on a countdown of
    # its own; Lua 5.1's old name of gmatch went round its guard; ranges
    # wider than an int overflowed Lua's counts or moved elements for ages;
    # single calls cost seconds unseen; the API made objects and log lines
    # without end.
    regression("FuzzScript", "coroutine-stream.lua",
               "function frame() while true do coroutine.wrap(function() for i = 1, 300 do end end)() end end")
    regression("FuzzScript", "gfind.lua",
               "function frame() for w in string.gfind(string.rep('a', 1e5), string.rep('a?', 1e5)) do end end")
    regression("FuzzScript", "wide-ranges.lua",
               "function frame() pcall(unpack, {}, -2^31, 2^31 - 1) pcall(table.insert, {}, -2^31 + 1, 1)"
               " table.insert({}, 2^31, 1) end")
    regression("FuzzScript", "costly-calls.lua",
               "local s = string.rep('x', 1e6) local t = {} for i = 1, 2000 do t[i] = s end\n"
               "function frame() while true do table.sort(t) collectgarbage('collect') end end")
    regression("FuzzScript", "floods.lua",
               "function init() for i = 1, 1e5 do print(i) loadTexture('t' .. i, '/nowhere/' .. i, false)"
               " spawnRock(0, 1, 0, -0.5, 1, true) end end")


if __name__ == "__main__":
    main()
