#!/usr/bin/env bash
# A show that uses every part of the look (a background, colours, each blend
# mode, a flat sprite, a round picture with aspect=picture, a text picture, a
# steady blob that is scaled, turned and morphs on its own period), captured
# as a maker would: at 30 and at 60 frames a second the frames of the same
# moments are byte for byte the same, a capture --from a later moment gives
# every frame of the whole one from there, and in a 1920 x 1080 capture the round picture
# is as wide as it is tall.
VELTA=$1
. "$(dirname "$0")/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
start_x
# No session bus to start: SDL's video start-up would otherwise have D-Bus
# fork dbus-launch while the scene's pictures are being made on another
# thread, and under the sanitizers the child can wait for ever on the
# allocator's lock that thread held at the fork.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
mkdir "$work/run" && cd "$work/run" || exit 1

python3 - <<'PY' || fail "cannot write the pictures"
import struct, zlib
def png(path, size, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
centre = lambda x, y, s: ((x - (s - 1) / 2) ** 2 + (y - (s - 1) / 2) ** 2) ** 0.5 / (s / 2)
png("round.png", 128, lambda x, y: (0, 255, 0, 255 if centre(x, y, 128) < 0.95 else 0))
png("glow.png", 64, lambda x, y: (255, 255, 255, max(0, int(255 * (1 - centre(x, y, 64))))))
png("vignette.png", 64, lambda x, y: (max(0, int(255 * (1 - centre(x, y, 64) ** 2 / 2))),) * 3 + (255,))
PY

cat >look.show <<'SHOW'
show length=3s background=#203050
picture round    file="round.png" wrap=clamp
picture glow     file="glow.png" wrap=clamp
picture vignette file="vignette.png" wrap=clamp
picture title    text="A centred title\nin two lines" size=48 weight=700
picture sky      builtin=gradient
slot back
slot disc
slot shade
slot light
slot blob
slot caption
sprite back
sprite disc
sprite vignette
sprite glow
sprite title
blob   blob
at 0s
set  back colour=#ff8040 blend=screen alpha=0.6 xscale=0.5 yscale=0.25 y=0.6
put  back slot=back
set  vignette texture=vignette rect=0,0,128,128 blend=multiply
keys vignette.alpha 0s=0 2s=1
put  vignette slot=shade
set  glow texture=glow rect=0,0,128,128 aspect=picture blend=add colour=1,0.8,0.4 x=0.4
sine glow.alpha amplitude=0.3 offset=0.7 frequency=0.5
put  glow slot=light
set  blob texture=sky steady=on morph=0.7s scale=0.5 colour=#80ff80 x=-3
keys blob.rotation 0s=0 3s=180
put  blob slot=blob
set  title texture=title rect=0,0,128,128 aspect=picture blend=alpha colour=#ffe0a0 scale=0.4 y=-0.6
keys title.alpha 0s=0 2s=1
put  title slot=caption
at 1s
set  disc texture=round rect=0,0,128,128 aspect=picture blend=on scale=0.5
put  disc slot=disc
at 2s
set  back blend=multiply
set  blob morph=0.3s
SHOW

capture() {  # DIR ARGS...: a capture into DIR/%04d.png that must succeed
  local dir=$1
  shift
  mkdir -p "$dir"
  "$VELTA" look.show --capture "$dir/%04d.png" "$@" >"$work/out" 2>"$work/err" ||
    fail "capture $* exit code $?: $(cat "$work/err")"
}

# Small frames: the sanitizer build draws slowly.
capture at30 --fps 30 --size 320x240
capture at60 --fps 60 --size 320x240
[ "$(ls at30 | wc -l)" -eq 90 ] && [ "$(ls at60 | wc -l)" -eq 180 ] ||
  fail "captures of $(ls at30 | wc -l) and $(ls at60 | wc -l) frames, not 90 and 180"
for n in $(seq 0 89); do
  cmp -s "at30/$(printf %04d "$n").png" "at60/$(printf %04d $((2 * n))).png" ||
    fail "frame $n at 30/s differs from frame $((2 * n)) at 60/s"
done

# From just after each change to the end, every frame as the whole capture's.
for from in 500 1000 2000 2500; do
  capture "from$from" --fps 30 --size 320x240 --from "$from"
  first=$(( (from * 30 + 999) / 1000 ))
  [ "$(ls "from$from" | head -n 1)" = "$(printf %04d "$first").png" ] && [ "$(ls "from$from" | wc -l)" -eq $((90 - first)) ] ||
    fail "--from $from wrote $(ls "from$from" | wc -l) frames from $(ls "from$from" | head -n 1)"
  for name in $(ls "from$from"); do
    cmp -s "from$from/$name" "at30/$name" || fail "--from $from: frame $name differs from the whole capture's"
  done
done

# The green disc, alone in its colour on its left, in a 16:9 capture of 4:3
# pictures.
capture wide --size 1920x1080 --from 1500 --to 1501
python3 - wide/*.png <<'PY' || fail "the round picture is not round at 1920x1080"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
chunks, at = {}, 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks[kind] = chunks.get(kind, b"") + data[at + 8:at + 8 + length]
    at += 12 + length
width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
channels = {2: 3, 6: 4}[colour]
raw, stride = zlib.decompress(chunks[b"IDAT"]), width * channels
rows, previous = [], bytearray(stride)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b, c = previous[i], previous[i - channels] if i >= channels else 0
        p = a + b - c
        predictor = [0, a, b, (a + b) // 2, a if abs(p - a) <= min(abs(p - b), abs(p - c)) else b if abs(p - b) <= abs(p - c) else c][kind]
        line[i] = (line[i] + predictor) & 255
    rows.append(line)
    previous = line
green = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2)
         if rows[y][x * channels + 1] > 200 and rows[y][x * channels] < 60 and rows[y][x * channels + 2] < 60]
xs, ys = [p[0] for p in green], [p[1] for p in green]
# The disc is centred (x=0); the glow lies over its right side: its left half
# is measured.
across, down = 2 * (width // 2 - min(xs)), max(ys) - min(ys)
print(f"disc {across} x {down} pixels")
sys.exit(0 if down > 300 and abs(across - down) <= 6 else 1)
PY
# The example of the look plays (its pictures are the examples' own).
mkdir "$work/example" && cp "$root"/examples/glow.show "$root"/examples/sun.vtx "$root"/examples/marble.vq "$work/example/" ||
  fail "cannot copy the example"
mkdir example && "$VELTA" "$work/example/glow.show" --capture example/%04d.png --fps 2 --size 320x240 --from 4000 --to 5000 \
  >"$work/out" 2>"$work/err" || fail "examples/glow.show: $(cat "$work/err")"
[ "$(ls example | wc -l)" -eq 2 ] || fail "examples/glow.show gave $(ls example | wc -l) frames, not 2"
echo "ok"
