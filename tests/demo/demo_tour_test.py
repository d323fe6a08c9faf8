"""The demo tour run headless.

tour_leaves_a_screenshot_per_scene: `--tour N --screenshot` leaves
tour-<key>-<scene>.bmp for each of the seven scenes, each showing a picture
(not the clear colour alone) and each a different one.

instances_talk_over_loopback: two demo instances, each the other's --peer on
127.0.0.1, both report messages from the peer at quit; datagrams a third
party sends one of them are counted as ignored, not taken.

a_first_run_needs_no_options: without --library the demo finds the
libvornix.so beside it; --frames N draws exactly N frames; a data folder
without the demo's data stops it with one line naming make_demo_data, and no
message box.

typed_keys_reach_the_console_not_the_scenes: keys typed with XTest into the
open console ("say h7") neither sound the horn nor switch to scene 7; with
the console closed again, H and 7 do both. The console scene's console,
closed by hand, is not opened again when the scene is left.

Usage: demo_tour_test.py CASE DEMO LIBRARY MAKE_DEMO_DATA WATER_PLUGIN
"""
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SCENES = ["yard", "models", "shadows", "media", "console", "sound", "network"]
WITH_DISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "with-display.sh")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def prepare(folder, make_demo_data, plugin):
    os.makedirs(os.path.join(folder, "data"))
    os.makedirs(os.path.join(folder, "plugins"))
    subprocess.run([make_demo_data, os.path.join(folder, "data")], check=True, stdout=subprocess.DEVNULL)
    shutil.copy(plugin, os.path.join(folder, "plugins"))


def bmp_pixels(path):
    """Width, height and the 32-bit pixels of an uncompressed 32-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b"BM":
        fail(f"{path} is not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 32 or compression not in (0, 3) or width <= 0 or height == 0:
        fail(f"{path}: {bits} bits, compression {compression}, {width}x{height}")
    count = width * abs(height)
    if offset + count * 4 > len(data):
        fail(f"{path} is shorter than its pixels")
    return width, abs(height), struct.unpack_from(f"<{count}I", data, offset)


def check_picture(path):
    width, height, pixels = bmp_pixels(path)
    if (width, height) != (800, 600):
        fail(f"{path} is {width}x{height}, the window is 800x600")
    # The clear colour is the commonest pixel; a picture has plenty of others.
    rgb = [p & 0xFFFFFF for p in pixels]
    counts = {}
    for p in rgb:
        counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    others = len(rgb) - counts[background]
    if others < len(rgb) // 50 or len(counts) < 32:
        fail(f"{path} is nearly blank: {others} pixels differ from {background:06x}, {len(counts)} colours")
    # The overlay's text sits at the edges and the top; the scene itself
    # must show in the middle too (rows are stored bottom-up).
    middle = [rgb[(height - 1 - y) * width + x] for y in range(150, 480) for x in range(100, 700)]
    shown = sum(1 for p in middle if p != background)
    if shown < len(middle) // 100:
        fail(f"{path} shows only {shown} pixels of its scene in the middle of the window")
    return hash(tuple(rgb))


def tour(demo, library, make_demo_data, plugin):
    with tempfile.TemporaryDirectory() as folder:
        prepare(folder, make_demo_data, plugin)
        # An earlier run's screenshot must be replaced, not kept beside a new one.
        stale = os.path.join(folder, "tour-1-yard.bmp")
        with open(stale, "wb") as f:
            f.write(b"stale")
        # A screenshot copies the window from the screen, so the demo gets a
        # private display where no other test's window can cover it.
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        run = subprocess.run(["bash", WITH_DISPLAY, demo, "--library", library, "--data", "data", "--tour", "70",
                              "--screenshot"], cwd=folder, env=env, capture_output=True, text=True, timeout=240)
        if run.returncode != 0:
            fail(f"the demo ended with {run.returncode}: {run.stdout} {run.stderr}")
        pictures = set()
        for key, scene in enumerate(SCENES, 1):
            path = os.path.join(folder, f"tour-{key}-{scene}.bmp")
            if not os.path.exists(path):
                fail(f"no screenshot of scene {key}: {sorted(os.listdir(folder))}")
            pictures.add(check_picture(path))
        if len(pictures) != len(SCENES):
            fail(f"only {len(pictures)} different pictures for {len(SCENES)} scenes")
        leftovers = [n for n in os.listdir(folder) if n.startswith("ScreenShot")]
        if leftovers:
            fail(f"screenshots left under the engine's numbered names: {leftovers}")


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def talk(demo, library, make_demo_data, plugin):
    with tempfile.TemporaryDirectory() as folder:
        a, b = os.path.join(folder, "a"), os.path.join(folder, "b")
        prepare(a, make_demo_data, plugin)
        shutil.copytree(a, b)  # each instance makes its fonts in a folder of its own
        port_a, port_b = free_udp_port(), free_udp_port()
        while port_b == port_a:
            port_b = free_udp_port()

        def start(cwd, own, peer):
            return subprocess.Popen([demo, "--library", library, "--data", "data", "--tour", "120",
                                     "--port", str(own), "--peer", f"127.0.0.1:{peer}"],
                                    cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

        first, second = start(a, port_a, port_b), start(b, port_b, port_a)
        outputs = {}

        def collect(name, process, stranger):
            lines = []
            for line in process.stdout:
                lines.append(line)
                # Once the instance listens, a stranger on another port
                # sends it messages that look like a peer's.
                if stranger and line.startswith("Demo: on port"):
                    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                        s.bind(("127.0.0.1", 0))
                        for i in range(5):
                            # Type 0, a plain message, then the peer's own message layout.
                            message = b"VXDM" + struct.pack("<IfI", 1000 + i, 1.0, 0)
                            s.sendto(b"\x00" + message, ("127.0.0.1", port_a))
            outputs[name] = "".join(lines)

        readers = [threading.Thread(target=collect, args=("a", first, True)),
                   threading.Thread(target=collect, args=("b", second, False))]
        for r in readers:
            r.start()
        deadline = time.monotonic() + 240
        for p in (first, second):
            try:
                p.wait(timeout=max(1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                first.kill()
                second.kill()
                fail("the demos did not finish")
        for r in readers:
            r.join()
        for name, p in (("a", first), ("b", second)):
            if p.returncode != 0:
                fail(f"instance {name} ended with {p.returncode}: {outputs[name]}")
        heard = {}
        for name in ("a", "b"):
            m = re.search(r"Demo: (\d+) messages from the peer, (\d+) datagrams from others ignored", outputs[name])
            if not m:
                fail(f"instance {name} did not report its messages: {outputs[name]}")
            heard[name] = (int(m.group(1)), int(m.group(2)))
        if heard["a"][0] == 0 or heard["b"][0] == 0:
            fail(f"messages from the peer: a {heard['a'][0]}, b {heard['b'][0]}")
        if heard["a"][1] < 5:
            fail(f"a ignored {heard['a'][1]} of the stranger's 5 datagrams: {outputs['a']}")
        if heard["b"][1] != 0:
            fail(f"b ignored {heard['b'][1]} datagrams though only its peer sent to it")


def first_run(demo, library, make_demo_data, plugin):
    if os.path.dirname(os.path.abspath(demo)) != os.path.dirname(os.path.abspath(library)):
        fail(f"the demo {demo} is not beside the library {library}")
    folder = tempfile.mkdtemp(prefix="vornix-demo-first-")
    try:
        prepare(folder, make_demo_data, plugin)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "LD_LIBRARY_PATH", "VORNIX_LIBRARY")}
        for frames in (37, 140):
            run = subprocess.run(["bash", WITH_DISPLAY, demo, "--data", "data", "--frames", str(frames)], cwd=folder,
                                 env=env, capture_output=True, text=True, timeout=240)
            if run.returncode != 0:
                fail(f"the demo without --library ended with {run.returncode}: {run.stdout} {run.stderr}")
            if f"vornix_demo: {frames} frames," not in run.stdout:
                fail(f"--frames {frames} did not draw exactly {frames} frames: {run.stdout}")
        os.makedirs(os.path.join(folder, "empty"))
        run = subprocess.run([demo, "--data", "empty"], cwd=folder, env=env, capture_output=True, text=True,
                             timeout=60)
        if run.returncode != 2 or run.stdout:
            fail(f"a folder without data: exit {run.returncode}, output {run.stdout!r}")
        if run.stderr != "vornix_demo: empty holds no demo data; make it with: make_demo_data empty\n":
            fail(f"a folder without data says {run.stderr!r}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True, timeout=30).stdout


def press(key):
    # Held across several process steps, as a person holds a key, so that a
    # host polling the key state sees it; released before X repeats it.
    xdotool("keydown", key)
    time.sleep(0.3)
    xdotool("keyup", key)
    time.sleep(0.15)


def demo_log_lines(folder):
    with open(os.path.join(folder, "Vornix_Log.txt"), encoding="cp1251") as f:
        return [line.strip() for line in f if "Demo: " in line]


def typing(demo, library, make_demo_data, plugin):
    # Keys go to the focused window: the demo gets a display of its own.
    if os.environ.get("VX_DEMO_OWN_DISPLAY") != "1":
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["VX_DEMO_OWN_DISPLAY"] = "1"
        run = subprocess.run(["bash", WITH_DISPLAY, sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
                             env=env, timeout=280)
        sys.exit(run.returncode)
    with tempfile.TemporaryDirectory() as folder:
        prepare(folder, make_demo_data, plugin)
        # --frames keeps it stepping whatever has the focus; Escape ends it long before.
        proc = subprocess.Popen([demo, "--library", library, "--data", "data", "--frames", "1000000"], cwd=folder,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            window = ""
            for _ in range(300):
                found = subprocess.run(["xdotool", "search", "--name", "^Vornix demo"], capture_output=True,
                                       text=True).stdout.split()
                if found:
                    window = found[0]
                    break
                time.sleep(0.1)
            if not window:
                fail("the demo's window did not appear")
            time.sleep(1.0)
            xdotool("windowfocus", "--sync", window)

            press("grave")  # the console opens
            time.sleep(1.0)  # and slides down past a third of the screen
            for key in ("s", "a", "y", "space", "h", "7", "Return"):
                press(key)
            time.sleep(0.5)
            lines = demo_log_lines(folder)
            if 'Demo: The banner now says "h7"' not in lines:
                fail(f"the console did not run the typed say h7: {lines}")
            acted = [line for line in lines if line.startswith(("Demo: scene", "Demo: the horn"))]
            if acted:
                fail(f"keys typed into the console acted on the scenes: {acted}")

            press("grave")  # the console closes
            time.sleep(1.5)  # and slides out of sight
            press("h")
            press("7")
            time.sleep(0.5)
            lines = demo_log_lines(folder)
            acted = [line for line in lines if line.startswith(("Demo: scene", "Demo: the horn"))]
            if acted != ["Demo: the horn sounds", "Demo: scene 7, network"]:
                fail(f"with the console closed, H and 7 did: {acted}")

            # The console scene opens the console and types into it; closed
            # by hand, it stays closed when the scene is left.
            press("5")
            time.sleep(3.0)  # the scene's five lines, 13 steps apart
            press("grave")
            time.sleep(1.5)
            press("1")
            time.sleep(1.5)
            press("h")
            time.sleep(0.5)
            lines = demo_log_lines(folder)
            acted = [line for line in lines if line.startswith(("Demo: scene", "Demo: the horn"))]
            if acted[2:] != ["Demo: scene 5, console", "Demo: scene 1, yard", "Demo: the horn sounds"]:
                fail(f"after the console scene's console was closed by hand, 5, 1 and H did: {acted[2:]}")
            press("Escape")
            out, _ = proc.communicate(timeout=60)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        if proc.returncode != 0:
            fail(f"the demo ended with {proc.returncode}: {out}")


def main():
    if len(sys.argv) != 6:
        fail(__doc__)
    case, demo, library, make_demo_data, plugin = sys.argv[1:]
    {"tour_leaves_a_screenshot_per_scene": tour, "instances_talk_over_loopback": talk,
     "a_first_run_needs_no_options": first_run, "typed_keys_reach_the_console_not_the_scenes": typing}[case](
        demo, library, make_demo_data, plugin)
    print("ok")


if __name__ == "__main__":
    main()
