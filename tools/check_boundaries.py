#!/usr/bin/env python3
"""Checks the boundaries of the core's libraries from the build's own commands.

    check_boundaries.py solver  BUILD_DIR
        The cloth solver (Source/Cloth/Solver) includes the maths and itself
        and nothing of Qt or GL: each of its files compiles with the source
        folder as the only include path, and none names a GL header.
    check_boundaries.py core    BUILD_DIR QT_WIDGETS_INCLUDE_DIR
        No file of the core library (Source/) includes a Qt Widgets header.
    check_boundaries.py apart   BUILD_DIR FOLDER OTHER
        No file of Source/FOLDER includes a header of Source/OTHER: the
        window bases (GuiBase) reach the cloth (Cloth, its solver included)
        through the interfaces of Ingredient.
    check_boundaries.py headers BUILD_DIR [--pch FILE] [FOLDER...]
        Every header of the folders (default: all of Source/) compiles on its
        own with the core's flags: it includes the project headers it uses.
        The library headers the core names (<...>) come from one precompiled
        header, which keeps the check to minutes: most of a header's parse
        is Qt and the standard library, and a missing project include, the
        kind that grows rebuilds, is what the check is for. The precompiled
        header is FILE when it exists, else one made for this run.
    check_boundaries.py libraries BUILD_DIR FILE
        Precompiles the library headers into FILE for the header checks;
        writes nothing when they do not compile together.

BUILD_DIR holds compile_commands.json. Exits 1 and names each offender.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(TOP, "Source")
SOLVER = os.path.join(SOURCE, "Cloth", "Solver")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The GL headers a GL program includes; the solver includes none.
GL_HEADER = re.compile(r"^(GL/|GLES|EGL/|glew|qopengl|QOpenGL|QtOpenGL/|QtGui/qopengl)", re.IGNORECASE)


def files_under(folder, endings):
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(endings):
                yield os.path.join(root, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as stream:
        for number, line in enumerate(stream, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def core_command(build_dir):
    """The compiler and flags of one core source, without its input, output
    and the sanitizers (which change no meaning of a header)."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as stream:
        commands = json.load(stream)
    marker = os.path.join("Source", "Common") + os.sep
    for entry in commands:
        if marker in entry["file"] and "/Dxf/" not in entry["file"]:
            words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
            break
    else:
        raise SystemExit("no core source in compile_commands.json")
    # The precompiled header (each "-Xclang <word>" pair): a header is checked
    # on its own, without it.
    pch_words = ("-include-pch", "-include", "-fno-pch-timestamp")
    kept = []
    i = 0
    while i < len(words):
        if words[i] == "-Xclang" and i + 1 < len(words) and (words[i + 1] in pch_words or "cmake_pch" in words[i + 1]):
            i += 2
            continue
        kept.append(words[i])
        i += 1
    words = kept
    flags = []
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word == "-Winvalid-pch":
            continue
        if word.startswith(("-fsanitize", "-fno-sanitize", "-O", "-g", "-M")) or word == entry["file"]:
            continue
        if word.endswith((".cpp", ".cc", ".o")):
            continue
        flags.append(word)
    compiler = words[0]
    if os.path.basename(compiler) == "ccache":
        compiler, flags = flags[0], flags[1:]
    return compiler, flags, entry["directory"]


def compile_alone(compiler, flags, directory, path, as_header):
    source = f'#include "{path}"\n' if as_header else None
    command = [compiler] + flags + ["-fsyntax-only", "-x", "c++"]
    if as_header:
        command.append("-")
    else:
        command.append(path)
    result = subprocess.run(command, cwd=directory, input=source, capture_output=True, text=True)
    return path, result.returncode, result.stderr


def run_parallel(jobs):
    failures = []
    workers = max(1, min(4, os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for path, code, errors in pool.map(lambda job: job(), jobs):
            if code != 0:
                failures.append((path, errors))
    return failures


def check_solver(build_dir):
    problems = []
    for path in files_under(SOLVER, (".h", ".cpp")):
        for number, kind, name in includes(path):
            rel = os.path.relpath(path, TOP)
            if GL_HEADER.match(name) or name.startswith("Q"):
                problems.append(f"{rel}:{number}: includes <{name}>")
            elif kind == '"' and not name.startswith(("Cloth/Solver/", "Math/")):
                problems.append(f"{rel}:{number}: includes \"{name}\" from outside the solver and the maths")
    compiler, flags, directory = core_command(build_dir)
    # Only the source folder and OpenMP: no Qt, GL or other library folder.
    bare = []
    skip = False
    for flag in flags:
        if skip:
            skip = False
        elif flag in ("-isystem", "-I", "-include"):
            skip = True
        elif not flag.startswith(("-I", "-isystem", "-D")):
            bare.append(flag)
    bare += ["-I" + SOURCE, "-fopenmp"]
    with tempfile.TemporaryDirectory(prefix="tandrel-solver-") as scratch:
        # The standard headers the solver's files name, parsed once for all
        # of them; with the same bare flags, nothing else comes in reach.
        pch = library_pch(compiler, bare, directory, scratch, library_headers(files_under(SOLVER, (".h", ".cpp"))))
        flags = bare + ["-include-pch", pch] if pch else bare
        jobs = [lambda p=p: compile_alone(compiler, flags, directory, p, False) for p in files_under(SOLVER, (".cpp",))]
        for path, errors in run_parallel(jobs):
            problems.append(f"{os.path.relpath(path, TOP)} does not compile without Qt and GL:\n{errors}")
    return problems


def check_core(qt_widgets_dir):
    widget_headers = set(os.listdir(qt_widgets_dir))
    problems = []
    for path in files_under(SOURCE, (".h", ".cpp")):
        for number, kind, name in includes(path):
            if kind == "<" and (name.startswith("QtWidgets/") or name in widget_headers):
                problems.append(f"{os.path.relpath(path, TOP)}:{number}: includes the Qt Widgets header <{name}>")
    return problems


def check_apart(folder, other):
    problems = []
    for path in files_under(os.path.join(SOURCE, folder), (".h", ".cpp")):
        for number, kind, name in includes(path):
            if kind == '"' and name.startswith(other.rstrip("/") + "/"):
                problems.append(f"{os.path.relpath(path, TOP)}:{number}: includes \"{name}\" of {other}")
    return problems


def library_headers(paths):
    """The <...> headers the files name, GLEW first: it refuses to follow
    another GL header."""
    names = set()
    for path in paths:
        names.update(name for _, kind, name in includes(path) if kind == "<")
    return sorted(names, key=lambda name: (name != "GL/glew.h", name))


def core_library_headers():
    """The <...> headers the core's headers name."""
    return library_headers(files_under(SOURCE, (".h",)))


def library_pch(compiler, flags, directory, folder, names):
    """Precompiles the named library headers into folder; None when they do
    not compile together (the check then parses them for each file)."""
    source = os.path.join(folder, "libraries.h")
    with open(source, "w", encoding="utf-8") as stream:
        stream.writelines(f"#include <{name}>\n" for name in names)
    pch = source + ".pch"
    # Instantiated once here: left pending, the templates were instantiated
    # again by every header checked against these, which made the check of
    # a small header take four times as long.
    instantiate = ["-fpch-instantiate-templates"] if "clang" in os.path.basename(compiler) else []
    result = subprocess.run([compiler] + flags + instantiate + ["-x", "c++-header", source, "-o", pch],
                            cwd=directory, capture_output=True, text=True)
    return pch if result.returncode == 0 else None


def write_library_pch(build_dir, target):
    """The precompiled library headers at target, beside the header they are
    made of (a precompiled header names its source), written whole or not
    at all: the header checks that read it may start as soon as it exists."""
    compiler, flags, directory = core_command(build_dir)
    folder = os.path.dirname(os.path.abspath(target))
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(target):
        os.remove(target)
    pch = library_pch(compiler, flags, directory, folder, core_library_headers())
    if pch and pch != target:
        os.replace(pch, target)


def is_shader_source(path):
    """GLSL stages the program reads at run time keep the .h names they
    are looked up by; they are not C++."""
    with open(path, encoding="utf-8", errors="replace") as stream:
        return any(line.startswith("#version") for line in stream)


def check_headers(build_dir, folders, shared_pch=None):
    compiler, flags, directory = core_command(build_dir)
    headers = []
    for folder in folders or [SOURCE]:
        found = files_under(os.path.join(TOP, folder) if not os.path.isabs(folder) else folder, (".h",))
        headers.extend(path for path in found if not is_shader_source(path))
    with tempfile.TemporaryDirectory(prefix="tandrel-headers-") as scratch:
        if shared_pch and os.path.exists(shared_pch):
            pch = shared_pch
        else:
            pch = library_pch(compiler, flags, directory, scratch, core_library_headers())
        header_flags = flags + ["-include-pch", pch] if pch else flags
        jobs = [lambda h=h: compile_alone(compiler, header_flags, directory, h, True) for h in headers]
        return [f"{os.path.relpath(path, TOP)} does not compile on its own:\n{errors}"
                for path, errors in run_parallel(jobs)]


def main(argv):
    if len(argv) < 3 or argv[1] not in ("solver", "core", "apart", "headers", "libraries"):
        print(__doc__, file=sys.stderr)
        return 2
    what, build_dir = argv[1], argv[2]
    if what == "solver":
        problems = check_solver(build_dir)
    elif what == "core":
        if len(argv) < 4:
            print(__doc__, file=sys.stderr)
            return 2
        problems = check_core(argv[3])
    elif what == "apart":
        if len(argv) < 5:
            print(__doc__, file=sys.stderr)
            return 2
        problems = check_apart(argv[3], argv[4])
    elif what == "libraries":
        if len(argv) < 4:
            print(__doc__, file=sys.stderr)
            return 2
        write_library_pch(build_dir, os.path.abspath(argv[3]))
        return 0
    else:
        folders = argv[3:]
        shared_pch = None
        if folders[:1] == ["--pch"] and len(folders) >= 2:
            shared_pch, folders = os.path.abspath(folders[1]), folders[2:]
        problems = check_headers(build_dir, folders, shared_pch)
    for problem in problems:
        print(problem)
    print(f"{what}: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
