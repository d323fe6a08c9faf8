#!/usr/bin/env python3
"""vornix-view as a model maker runs it, judged by what it prints and by its
screenshots.

usage: viewer_test.py CASE VIEWER OBJ2KMD MAKE_DEMO_DATA ASSIMP_OBJ_DIR

The models are Debian's assimp test models converted by the project's
obj2kmd; flat ones are turned (a rotation of the same file) so that each
axis is the flat one once.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile


def without_loader_noise(text):
    """The loader's complaint about a preloaded library of the other word size
    (the sanitizer runs preload Mesa) is not the program's output."""
    return "".join(l for l in text.splitlines(True) if not l.startswith("ERROR: ld.so: "))

case, viewer, obj2kmd, make_demo_data, assimp = sys.argv[1:6]
WIDTH, HEIGHT = 800, 600
TOP_BAND, BOTTOM_BAND = 8 + 18 * 5, 24  # the overlay's bands: five lines at the top, the keys below
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def read_bmp(path):
    """(width, height, rows top first of (r, g, b) tuples) of a 24- or 32-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    step = bits // 8
    stride = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        row = data[offset + y * stride: offset + y * stride + width * step]
        rows.append([(row[x * step + 2], row[x * step + 1], row[x * step]) for x in range(width)])
    if height > 0:
        rows.reverse()
    return width, abs(height), rows


def model_pixels(rows):
    """Pixels of the view between the overlay's bands that are not the black background."""
    out = []
    for y in range(TOP_BAND, HEIGHT - BOTTOM_BAND):
        for x, p in enumerate(rows[y]):
            if max(p) > 24:
                out.append((x, y, p))
    return out


def view(work, model, *options):
    """Runs the viewer on `model` for 15 frames (the window is surely shown by then); (result, screenshot rows)."""
    shots = os.path.join(work, "shots")
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    r = subprocess.run([viewer, model, "--size", f"{WIDTH}x{HEIGHT}", "--frames", "15", "--screenshot", shots] +
                       list(options), cwd=work, capture_output=True, text=True, timeout=90)
    r.stderr = without_loader_noise(r.stderr)
    shot = os.path.join(shots, "ScreenShot0.bmp")
    if r.returncode != 0 or not os.path.exists(shot):
        failures.append(f"{model}: exit {r.returncode}, {r.stderr!r}")
        return r, None
    w, h, rows = read_bmp(shot)
    check((w, h) == (WIDTH, HEIGHT), f"{model}: screenshot {w}x{h}")
    return r, rows


def obj_facts(text):
    """The box of the positions the faces use, and the face corner count, from the OBJ itself."""
    positions, used = [], set()
    for line in text.splitlines():
        w = line.split()
        if not w:
            continue
        if w[0] == "v":
            positions.append(tuple(float(c) for c in w[1:4]))
        elif w[0] == "f":
            for corner in w[1:]:
                i = int(corner.split("/")[0])
                used.add(i - 1 if i > 0 else len(positions) + i)
    pts = [positions[i] for i in used]
    lo = [min(p[a] for p in pts) for a in range(3)]
    hi = [max(p[a] for p in pts) for a in range(3)]
    return lo, hi


def turned(text, turn):
    """The OBJ with every position (and normal) turned: a rotation, so faces keep their side."""
    out = []
    for line in text.splitlines():
        w = line.split()
        if w and w[0] in ("v", "vn"):
            x, y, z = (float(c) for c in w[1:4])
            line = w[0] + " " + " ".join("%.6f" % c for c in turn(x, y, z))
        out.append(line)
    return "\n".join(out) + "\n"


def convert(work, name, text, mtl_from=None):
    obj = os.path.join(work, name + ".obj")
    with open(obj, "w") as f:
        f.write(text)
    if mtl_from:
        for m in re.findall(r"^mtllib\s+(.+)$", text, re.M):
            shutil.copy(os.path.join(assimp, m.strip()), work)
    kmd = os.path.join(work, name + ".kmd")
    r = subprocess.run([obj2kmd, obj, kmd], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"obj2kmd {name}: {r.stderr}")
    return kmd


def summary(r):
    m = re.search(r"^vornix-view: .*: (\d+) model\(s\), (\d+) vertices, (\d+) triangles, (\d+) frame\(s\), "
                  r"box (\S+) x (\S+) x (\S+) at \((\S+), (\S+), (\S+)\)$", r.stdout, re.M)
    if not m:
        failures.append(f"no summary line in {r.stdout!r}")
        return None
    g = m.groups()
    return [int(x) for x in g[:4]], [float(x) for x in g[4:7]], [float(x) for x in g[7:10]]


def outside_models_fill_the_view(work):
    concave = open(os.path.join(assimp, "concave_polygon.obj")).read()
    models = [
        ("spider", open(os.path.join(assimp, "spider.obj")).read(), ["--textures", assimp]),
        ("flat_in_x", concave, []),
        ("flat_in_y", turned(concave, lambda x, y, z: (y, -x, z)), []),
        ("flat_in_z", turned(concave, lambda x, y, z: (z, y, -x)), []),
    ]
    view_height = HEIGHT - TOP_BAND - BOTTOM_BAND
    for name, text, options in models:
        kmd = convert(work, name, text, mtl_from=assimp)
        r, rows = view(work, kmd, *options)
        facts = summary(r)
        if facts:
            lo, hi = obj_facts(text)
            size = [h - l for l, h in zip(lo, hi)]
            centre = [(h + l) / 2 for l, h in zip(lo, hi)]
            for got, want in zip(facts[1] + facts[2], size + centre):
                check(abs(got - want) <= 1e-3 * max(1.0, abs(want)), f"{name}: box {facts[1:]} not {size} at {centre}")
        if rows is None:
            continue
        pixels = model_pixels(rows)
        check(len(pixels) > 0, f"{name}: nothing drawn")
        if not pixels:
            continue
        xs = [p[0] for p in pixels]
        ys = [p[1] for p in pixels]
        w, h = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        # Framed: large in the view, about its middle; not a line.
        check(h >= 0.45 * view_height or w >= 0.6 * WIDTH, f"{name}: only {w}x{h} pixels of the view")
        check(min(w, h) >= 0.3 * view_height, f"{name}: a thin shape of {w}x{h} pixels")
        cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
        check(abs(cx - WIDTH / 2) < 0.1 * WIDTH and abs(cy - HEIGHT / 2) < 0.1 * view_height,
              f"{name}: centred at {cx},{cy}")
    check(sorted(os.listdir(work)) == sorted(
        [n + e for n, _, _ in models for e in (".obj", ".kmd")] + ["concave_polygon.mtl", "spider.mtl", "shots"]),
        f"the viewer left {sorted(os.listdir(work))}")


def mean_colour(pixels):
    n = max(1, len(pixels))
    return [sum(p[2][c] for p in pixels) / n for c in range(3)]


def textures_come_from_the_material(work):
    kmd = convert(work, "spider", open(os.path.join(assimp, "spider.obj")).read(), mtl_from=assimp)
    # spider.obj's first material paints it with SpiderTex.jpg, a brown and yellow picture.
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", os.path.join(assimp, "SpiderTex.jpg"), "-f", "rawvideo",
                          "-pix_fmt", "rgb24", "-"], capture_output=True).stdout
    texture = [sum(raw[c::3]) / (len(raw) / 3) for c in range(3)]
    check(texture[0] > 1.3 * texture[2], f"SpiderTex.jpg is not the brown picture it was: {texture}")

    textured, with_rows = view(work, kmd, "--textures", assimp)
    check(textured.stderr == "", f"warned with the texture there: {textured.stderr!r}")
    plain, plain_rows = view(work, kmd)
    check(plain.returncode == 0, "a missing texture ended the viewer")
    check(plain.stderr == f'vornix-view: warning: base texture "SpiderTex.jpg" not found in {work}\n',
          f"the missing texture was told as {plain.stderr!r}")
    if with_rows is None or plain_rows is None:
        return
    # Lit in white, the plain spider keeps its material's grey (Kd 0.69 0.64 0.62); the
    # texture makes it brown.
    t, p = mean_colour(model_pixels(with_rows)), mean_colour(model_pixels(plain_rows))
    print(f"mean colour with the texture {t}, without {p}")
    check(abs(p[0] / p[2] - 0.690196 / 0.615686) < 0.06, f"without its texture the spider is not its material's grey: {p}")
    check(t[0] / t[2] > p[0] / p[2] + 0.2, f"the textured spider is not brown: {t}")

    # From a package, as a route ships textures.
    package = os.path.join(work, "textures.qpk")
    subprocess.run([os.path.join(os.path.dirname(obj2kmd), "qpk"), "create", package,
                    os.path.join(assimp, "SpiderTex.jpg")], check=True, capture_output=True)
    packed, packed_rows = view(work, kmd, "--textures", package)
    check(packed.stderr == "", f"warned with the texture in a package: {packed.stderr!r}")
    if packed_rows is not None:
        check(packed_rows == with_rows, "the texture from a package looks different")


def near(p, colour, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(p, colour))


BOX_COLOUR, NORMALS_COLOUR = (255, 192, 64), (64, 255, 64)  # 0x40C0FF and 0x40FF40, drawn unlit
LINE_HEIGHT = 18


def overlay_line_has_text(rows, line):
    """White text in the overlay's line `line` (0 the first): the band under it
    is dark and half covers what lies behind, so only the text is white."""
    top = 4 + LINE_HEIGHT * line
    return any(min(p) >= 240 for y in range(top, top + LINE_HEIGHT) for p in rows[y][:WIDTH // 2])


def the_box_and_the_normals_show_on_request(work):
    kmd = convert(work, "spider", open(os.path.join(assimp, "spider.obj")).read(), mtl_from=assimp)
    shots = {}
    for name, options in (("plain", []), ("box", ["--box"]), ("normals", ["--normals"])):
        r, rows = view(work, kmd, *options)
        if rows is None:
            return
        shots[name] = rows
    count = {name: {c: sum(near(p, c) for row in rows for p in row) for c in (BOX_COLOUR, NORMALS_COLOUR)}
             for name, rows in shots.items()}
    print(f"pixels in the box's and the normals' colours: {count}")
    check(count["plain"][BOX_COLOUR] == 0 and count["plain"][NORMALS_COLOUR] == 0, f"lines without asking: {count}")
    check(count["box"][BOX_COLOUR] > 500 and count["box"][NORMALS_COLOUR] == 0, f"--box: {count['box']}")
    check(count["normals"][NORMALS_COLOUR] > 500 and count["normals"][BOX_COLOUR] == 0,
          f"--normals: {count['normals']}")
    # The box's twelve edges frame the model: its lines reach past the model on every side.
    model = [(x, y) for x, y, p in model_pixels(shots["plain"])]
    box = [(x, y) for y, row in enumerate(shots["box"]) for x, p in enumerate(row) if near(p, BOX_COLOUR)]
    if model and box:
        for axis in (0, 1):
            check(min(b[axis] for b in box) <= min(m[axis] for m in model) and
                  max(b[axis] for b in box) >= max(m[axis] for m in model), f"the box does not frame the model on axis {axis}")
    # A model's overlay tells its textures on a fifth line.
    check(overlay_line_has_text(shots["plain"], 3), "no box line in the overlay")
    check(overlay_line_has_text(shots["plain"], 4), "no textures line in the overlay")


def a_scene_with_its_models(work):
    data = os.path.join(work, "data")
    os.makedirs(data)
    subprocess.run([make_demo_data, data], check=True, capture_output=True)
    scene = open(os.path.join(data, "demo_scene.txt")).read()
    objects = len(re.findall(r"^Entity\(\)$", scene, re.M))
    r, rows = view(work, os.path.join(data, "demo_scene.txt"), "--models", os.path.join(data, "demo_models.qpk"),
                   "--textures", os.path.join(data, "demo_textures.qpk"))
    facts = summary(r)
    if facts:
        check(facts[0][0] == objects, f"{facts[0][0]} models shown of the scene's {objects}")
        check(facts[0][3] > 1, f"the flag's frames are not counted: {facts[0]}")
    if rows is not None:
        xs = [p[0] for p in model_pixels(rows)]
        check(xs and max(xs) - min(xs) >= 0.6 * WIDTH, f"the scene is not framed: {xs and (min(xs), max(xs))}")
        # A scene's objects each have their own textures: no textures line.
        check(overlay_line_has_text(rows, 3), "no box line in the overlay")
        check(not overlay_line_has_text(rows, 4), "a textures line for a scene")


def a_scene_object_whose_model_fails_is_reported(work):
    """An object whose model is missing is drawn as nothing: the viewer says
    which, instead of showing fewer objects without a word."""
    data = os.path.join(work, "data")
    os.makedirs(data)
    subprocess.run([make_demo_data, data], check=True, capture_output=True)
    scene = open(os.path.join(data, "demo_scene.txt")).read()
    blocks = scene.split("Entity()\n")[1:]
    crates = [i + 1 for i, b in enumerate(blocks) if b.split("\n")[3] == "crate"]
    check(len(crates) >= 2, f"the demo scene has {len(crates)} crates")
    with open(os.path.join(data, "no_crates.txt"), "w") as f:
        f.write(re.sub(r"^crate$", "lost crate", scene, flags=re.M))
    # From a folder, where a missing model leaves only a line in the log the viewer does not write.
    models = os.path.join(work, "models")
    subprocess.run([os.path.join(os.path.dirname(obj2kmd), "qpk"), "extract", os.path.join(data, "demo_models.qpk"),
                    "-o", models], check=True, capture_output=True)
    r, rows = view(work, os.path.join(data, "no_crates.txt"), "--models", models,
                   "--textures", os.path.join(data, "demo_textures.qpk"))
    check(r.stderr == "".join(f'vornix-view: warning: object {n} "lost crate": its model "lost crate.kmd" did not '
                              f'load from {models}\n' for n in crates), f"the lost crates were told as {r.stderr!r}")
    facts = summary(r)
    if facts:
        check(facts[0][0] == len(blocks) - len(crates), f"{facts[0][0]} models shown of {len(blocks) - len(crates)}")

    # With no model left there is nothing to show: the warnings say why.
    with open(os.path.join(data, "one_crate.txt"), "w") as f:
        f.write("Lost\nEntity()\n" + "Entity()\n".join(blocks[crates[0] - 1:crates[0]]).replace("crate", "lost crate"))
    r = subprocess.run([viewer, os.path.join(data, "one_crate.txt"), "--models", models, "--frames", "2"], cwd=work,
                       capture_output=True, text=True, timeout=60)
    r.stderr = without_loader_noise(r.stderr)
    check(r.returncode == 1, f"a scene without models: exit {r.returncode}")
    one = os.path.join(data, "one_crate.txt")
    check(r.stderr == f'vornix-view: warning: object 1 "lost crate": its model "lost crate.kmd" did not load from '
                      f'{models}\nvornix-view: {one}: the scene places no model\n', f"said {r.stderr!r}")


def a_screenshot_that_cannot_be_written_is_an_error(work):
    kmd = convert(work, "spider", open(os.path.join(assimp, "spider.obj")).read(), mtl_from=assimp)
    r = subprocess.run([viewer, kmd, "--textures", assimp, "--frames", "3", "--screenshot", "no_such_folder"],
                       cwd=work, capture_output=True, text=True, timeout=60)
    r.stderr = without_loader_noise(r.stderr)
    check(r.returncode == 1, f"exit {r.returncode}")
    check(r.stderr == "vornix-view: the screenshot could not be written into no_such_folder\n", f"said {r.stderr!r}")
    check(not os.path.exists(os.path.join(work, "no_such_folder")), "the folder was made")


def a_missing_file_is_an_error(work):
    r = subprocess.run([viewer, "nothere.kmd"], cwd=work, capture_output=True, text=True, timeout=30)
    r.stderr = without_loader_noise(r.stderr)
    check(r.returncode == 1, f"exit {r.returncode}")
    check(r.stderr == "vornix-view: nothere.kmd: no such file\n", f"said {r.stderr!r}")
    with open(os.path.join(work, "broken.kmd"), "w") as f:
        f.write("not a model\n")
    r = subprocess.run([viewer, "broken.kmd", "--frames", "2"], cwd=work, capture_output=True, text=True, timeout=60)
    r.stderr = without_loader_noise(r.stderr)
    check(r.returncode == 1, f"broken.kmd: exit {r.returncode}")
    check("vornix-view: broken.kmd: " in r.stderr, f"broken.kmd: said {r.stderr!r}")
    check(sorted(os.listdir(work)) == ["broken.kmd"], f"the viewer left {os.listdir(work)}")


with tempfile.TemporaryDirectory() as work:
    globals()[case](work)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print(case + ": ok")
