"""What the browser's benchmarks watch: an Xvfb display with a window manager, read pel by pel, and the browser's
process; and a network of the benchmark's own, for servers on fixed ports."""
import ctypes
import os
import subprocess
import time

CLONE_NEWUSER = 0x10000000
CLONE_NEWNET = 0x40000000
PAGE_BACKGROUND = (0xCC, 0xCC, 0xCC)


class Screen:
    def __init__(self, name):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetPixel.restype = ctypes.c_ulong
        self.x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.display = self.x.XOpenDisplay(name.encode())
        self.root = self.x.XDefaultRootWindow(self.display)

    def pels(self, left, top, width, height, step=2):
        image = self.x.XGetImage(self.display, self.root, left, top, width, height, 0xFFFFFFFF, 2)
        if not image:
            return []
        found = []
        for y in range(0, height, step):
            for x in range(0, width, step):
                value = self.x.XGetPixel(image, x, y)
                found.append(((value >> 16) & 255, (value >> 8) & 255, value & 255))
        # XDestroyImage is a macro; the memory of a few hundred small images does not matter here.
        return found


def shows_text(screen, left, top, width, height):
    """Dark text on the page's grey background, as against the bare black screen."""
    pels = screen.pels(left, top, width, height)
    background = sum(1 for pel in pels if pel == PAGE_BACKGROUND)
    text = sum(1 for r, g, b in pels if r + g + b < 150)
    return bool(pels) and background > len(pels) // 3 and text > 100


def wait_until(condition, timeout=30):
    """Polls until the condition gives something true, and returns that."""
    deadline = time.monotonic() + timeout
    while not (result := condition()):
        if time.monotonic() > deadline:
            raise TimeoutError
        time.sleep(0.01)
    return result


def start_display():
    read, write = os.pipe()
    # Without -noreset the server resets whenever its last client leaves, and drops a client that is just connecting.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write)
    with os.fdopen(read) as announced:
        name = ":" + announced.readline().strip()
    manager = subprocess.Popen(["openbox", "--sm-disable"], env={**os.environ, "DISPLAY": name},
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                                            text=True, env={**os.environ, "DISPLAY": name}).stdout:
        time.sleep(0.02)
    return name, [manager, server]


def memory_kib(pid, field="VmRSS"):
    """The process's resident size now, or with VmHWM its peak."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith(field + ":"))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def screenshot(display, path):
    subprocess.run(["import", "-display", display, "-window", "root", str(path)], check=True)
    return path


def settle(pid, quiet=1.0, limit=300):
    """Waits until the process has used no processor for `quiet` seconds and its resident size has stayed put, and
    gives the seconds that took; None when it did not settle within `limit` seconds or exited."""
    began = time.monotonic()
    readings = []
    while time.monotonic() - began < limit:
        try:
            readings.append((time.monotonic(), cpu_seconds(pid), memory_kib(pid)))
        except (FileNotFoundError, ProcessLookupError, StopIteration):
            return None
        while readings[-1][0] - readings[0][0] > quiet + 0.05:
            readings.pop(0)
        if (readings[-1][0] - readings[0][0] >= quiet and readings[-1][1] == readings[0][1] and
                all(reading[2] == readings[0][2] for reading in readings)):
            return readings[-1][0] - began
        time.sleep(0.05)
    return None


def private_network():
    """Moves this process into a network of its own, with loopback up, where a server may take any port, the fixed
    ones too; without root through a user namespace of its own. Call it while the process has one thread, and after
    the display has started: an X server in a network of its own sees no other server's abstract socket, and could take
    a display that is in use. Clients still reach the display through its socket file."""
    libc = ctypes.CDLL(None, use_errno=True)
    home = os.stat("/proc/self/ns/net")
    uid, gid = os.getuid(), os.getgid()
    flags = CLONE_NEWNET if os.geteuid() == 0 else CLONE_NEWUSER | CLONE_NEWNET
    if libc.unshare(flags) != 0:
        raise OSError(ctypes.get_errno(), "no network of our own could be made")
    if flags & CLONE_NEWUSER:
        for name, text in (("setgroups", "deny"), ("uid_map", f"0 {uid} 1"), ("gid_map", f"0 {gid} 1")):
            with open(f"/proc/self/{name}", "w") as mapping:
                mapping.write(text)
    here = os.stat("/proc/self/ns/net")
    if (here.st_dev, here.st_ino) == (home.st_dev, home.st_ino):
        raise OSError("still in the machine's own network")
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
