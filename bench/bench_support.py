"""What the whole-process comparisons share: messages, the page-cache states of a file, and the
build and commit a run's figures come from."""

import os
import shlex
import shutil
import subprocess
import sys


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def loadavg():
    return [round(x, 2) for x in os.getloadavg()]


def quote(argv):
    return " ".join(shlex.quote(a) for a in argv)


def evict(path):
    """Drops the file's pages from the page cache."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)  # dirty pages cannot be dropped: write them back first
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def link_into(folder, name, target):
    """FOLDER/NAME made a symbolic link to TARGET, in place of whatever was there."""
    link = os.path.join(folder, name)
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(target), link)


def read_through(path):
    """Reads the whole file, which brings it into the page cache."""
    buffer = bytearray(1 << 20)
    with open(path, "rb", buffering=0) as f:
        while f.readinto(buffer):
            pass


def git_commit():
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        return subprocess.run(["git", "-C", here, "describe", "--always", "--dirty"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "?"


def build_flags(build):
    """The build type and C++ flags of the CMake build folder, or {} when it has no cache."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            cache = dict(line.rstrip("\n").split("=", 1) for line in f
                         if "=" in line and not line.startswith(("#", "//")))
    except OSError:
        return {}
    build_type = cache.get("CMAKE_BUILD_TYPE:STRING", "")
    return {"build_type": build_type,
            "cxx_flags": (cache.get("CMAKE_CXX_FLAGS:STRING", "") + " " +
                          cache.get(f"CMAKE_CXX_FLAGS_{build_type.upper()}:STRING", "")).strip()}


def pin_to_cpus(cpus, marker):
    """Runs this script again under taskset -c CPUS, once: MARKER in the environment says it is."""
    if not cpus or os.environ.get(marker) == cpus:
        return
    if shutil.which("taskset") is None:
        raise SystemExit("taskset is not installed")
    os.environ[marker] = cpus
    os.execvp("taskset", ["taskset", "-c", cpus, sys.executable, *sys.argv])
