#!/usr/bin/env python3
"""Functions of the program code that nothing in the programs calls.

Reads the object files of a build (the sanitizer build of ./dev build by
default): every global function a program-code object defines, and every
relocation that names it. At -O0 each call, each address taken and each
vtable slot is a relocation, so a function no relocation of the program code
names is called by nothing the programs run. A function referenced only from
functions found dead is dead too (repeated until nothing changes).

Program code is every source under lumivo/, vantrel/, tabrix/, orbisk/ and
shared/ outside tests/, fuzz/ and bench/; test code is the rest. Functions
that only test code references are listed apart: they are test seams (which
stay, marked with a comment holding "test seam" above their definition or
declaration) or copies that tests test while the program runs another.

Not seen: calls between functions of one file's anonymous namespace (the
compiler resolves them without a relocation; -Wunused-function reports
those that nothing calls) and inline functions nobody instantiates (the
second pass, over the headers' inline definitions by name, lists those).

Usage: tools/dead_functions.py [build dir] [--all]
Exit status 0; the lists go to standard output.
"""

import bisect
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM_DIRS = ("lumivo", "vantrel", "tabrix", "orbisk", "shared")
SEAM_MARK = re.compile(r"test seam", re.IGNORECASE)
# Sections whose relocations are bookkeeping, not uses.
IGNORED = re.compile(r"^\.(debug|eh_frame|note|comment|group|stack|gnu)")


def source_of(build, obj):
    """The repository-relative source of an object file, or None."""
    rel = os.path.relpath(obj, build)
    m = re.match(r"^(.*?)/?CMakeFiles/[^/]+\.dir/(.*)\.o$", rel)
    if not m:
        return None
    folder, src = m.group(1), m.group(2)
    src = "/".join(".." if part == "__" else part for part in src.split("/"))
    return os.path.normpath(os.path.join(folder, src))


def is_program(src):
    parts = src.split("/")
    if parts[0] not in PROGRAM_DIRS:
        return False
    return not any(p in ("tests", "fuzz", "bench") for p in parts)


def read_object(obj, program):
    """What one object defines and names, reduced in the worker so that only
    the few names it defines and the set of (target, referrer) pairs outlive
    the tools' output: a sanitizer object holds hundreds of thousands of
    relocations, most of them to the sanitizer's own hooks."""
    out = subprocess.run(["readelf", "-W", "-S", "-s", obj], capture_output=True, text=True,
                         errors="replace").stdout
    sections = {}  # index -> name
    symbols = []  # (name, section index, value, size, type, bind)
    mode = None
    for line in out.splitlines():
        if line.startswith("Section Headers:"):
            mode = "S"
            continue
        if line.startswith("Symbol table"):
            mode = "s"
            continue
        if mode == "S":
            m = re.match(r"^\s*\[\s*(\d+)\]\s+(\S+)", line)
            if m:
                sections[int(m.group(1))] = m.group(2)
        elif mode == "s":
            f = line.split()
            if len(f) >= 8 and f[0].endswith(":") and f[6].isdigit() and f[3] == "FUNC":
                symbols.append((f[7], int(f[6]), int(f[1], 16), int(f[2], 0), f[3], f[4]))
    del out
    funcs = {}
    defined = []  # (family, section name, value, mangled)
    for name, ndx, value, size, typ, bind in symbols:
        funcs.setdefault(ndx, []).append((value, size, family(name) if bind != "LOCAL" else ""))
        # The entry point is where the program starts, not a function nothing calls.
        if program and bind == "GLOBAL" and name != "main":
            defined.append((family(name), sections.get(ndx, ".text"), value, name))
    by_name = {sections[i]: sorted(v) for i, v in funcs.items() if i in sections}
    starts = {k: [v[0] for v in vs] for k, vs in by_name.items()}
    # Only the relocations of code and data: those of the debug information
    # are most of an object's and say nothing about calls.
    names = set(sections.values())
    wanted = [n for n in names if not IGNORED.match(n) and (".rela" + n) in names]
    refs = set()  # (target family, referrer family or "" for data)
    if wanted:
        args = ["objdump", "-r"]
        for n in wanted:
            args += ["-j", n]
        proc = subprocess.Popen(args + [obj], stdout=subprocess.PIPE, text=True, errors="replace")
        section = None
        for line in proc.stdout:
            if line.startswith("RELOCATION RECORDS FOR ["):
                section = line.rstrip()[len("RELOCATION RECORDS FOR ["):-2]
                continue
            f = line.split()
            if not (section and len(f) == 3 and f[0][:1] in "0123456789abcdef" and f[1].startswith("R_")):
                continue
            target = f[2]
            if target.startswith(("__asan", "__ubsan", "__sanitizer", ".")):
                continue
            target = family(re.sub(r"[+-]0x[0-9a-f]+$", "", target).split("@")[0])
            offset = int(f[0], 16)
            referrer = ""
            at = bisect.bisect_right(starts.get(section, ()), offset) - 1
            if at >= 0:
                value, size, name = by_name[section][at]
                if offset < value + max(size, 1):
                    referrer = name or "<local>"
            refs.add((target, referrer))
        proc.wait()
    return defined, refs


# Constructor and destructor variants (complete, base, deleting) are one
# function to the reader: a use of one keeps them all.
VARIANT = re.compile(r"(?<=[A-Za-z_])(C[123]|D[012])(?=E|I|B)")


SPECIAL = re.compile(r"(?:^|::)(~?)(\w+)::~?\2$|::operator=$")


def family(mangled):
    return VARIANT.sub(lambda m: m.group(1)[0] + "x", mangled)


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out))


def locate(obj, section, value):
    out = subprocess.run(["addr2line", "-e", obj, "-j", section, hex(value)], capture_output=True,
                         text=True).stdout.strip()
    path, _, line = out.rpartition(":")
    if not path or path.startswith("??"):
        return None, 0
    try:
        line = int(line.split()[0])
    except ValueError:
        line = 0
    return os.path.relpath(os.path.realpath(path), ROOT), line


def marked_as_seam(path, line, short_name):
    """A "test seam" comment within three lines above the definition, or
    above a declaration of the name in the module's header."""
    candidates = [(path, line)]
    if path and path.endswith(".cpp"):
        header = path[:-4] + ".hpp"
        if os.path.exists(os.path.join(ROOT, header)):
            with open(os.path.join(ROOT, header), errors="replace") as f:
                for i, text in enumerate(f, 1):
                    if re.search(r"\b" + re.escape(short_name) + r"\s*\(", text):
                        candidates.append((header, i))
    for p, n in candidates:
        if not p or not n:
            continue
        try:
            with open(os.path.join(ROOT, p), errors="replace") as f:
                lines = f.read().splitlines()
        except OSError:
            continue
        for text in lines[max(0, n - 4):n]:
            if SEAM_MARK.search(text):
                return True
    return False


def short_name_of(demangled):
    head = demangled.split("(")[0]
    # ABI tags ("name[abi:cxx11]") are not part of the name in the source.
    return re.split(r"::", head)[-1].split("<")[0].split("[abi:")[0].strip() or head


def object_pass(build):
    objects = []
    for d, _, files in os.walk(build):
        for f in files:
            if f.endswith(".o"):
                obj = os.path.join(d, f)
                src = source_of(build, obj)
                if src:
                    objects.append((obj, src))
    defined = {}  # mangled -> (obj, src, section name, value)
    refs_program = {}  # target -> set of referrers (mangled function, or "" for data)
    refs_test = {}
    with ThreadPoolExecutor(max_workers=6) as pool:
        reduced = pool.map(lambda o: (o, read_object(o[0], is_program(o[1]) and o[1].endswith(".cpp"))), objects)
        for (obj, src), (defs, refs) in reduced:
            for fam, section, value, name in defs:
                defined.setdefault(fam, (obj, src, section, value, name))
            into = refs_program if is_program(src) else refs_test
            for target, referrer in refs:
                into.setdefault(target, set()).add(referrer)

    # Each function counts its users other than itself; one that has none is
    # dead, and its death takes one user from each function it names.
    uses = {}  # referrer -> the defined functions it names
    users = {}
    for target, referrers in refs_program.items():
        if target not in defined:
            continue
        users[target] = len(referrers - {target})
        for r in referrers - {target}:
            uses.setdefault(r, []).append(target)
    dead = set()
    work = [n for n in defined if users.get(n, 0) == 0]
    while work:
        name = work.pop()
        if name in dead:
            continue
        dead.add(name)
        for target in uses.get(name, ()):
            users[target] -= 1
            if users[target] == 0:
                work.append(target)
    names = demangle(sorted(defined[n][4] for n in dead))
    nothing, tests_only, seams = [], [], []
    for name in sorted(dead, key=lambda n: (defined[n][1], names.get(defined[n][4], n))):
        obj, src, section, value, mangled = defined[name]
        shown = names.get(mangled, mangled)
        # Constructors, destructors and assignments belong to their type's
        # shape (a move kept beside a copy), not to its callers.
        if SPECIAL.search(shown.split("(")[0]):
            continue
        # The line from the debug information; the file from the object, as
        # the compiler cache may have recorded another checkout's path.
        _, line = locate(obj, section, value)
        where = f"{src}:{line}" if line else src
        if name in refs_test:
            if marked_as_seam(src, line, short_name_of(shown)):
                seams.append(f"{where}  {shown}")
            else:
                tests_only.append(f"{where}  {shown}")
        else:
            nothing.append(f"{where}  {shown}")
    return nothing, tests_only, seams


# ---------------------------------------------------------------------------
# Inline definitions in headers, by name


def program_sources():
    for top in PROGRAM_DIRS:
        for d, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [x for x in dirs if x not in ("tests", "fuzz", "bench")]
            for f in files:
                if f.endswith((".cpp", ".hpp")):
                    yield os.path.join(d, f)


def strip_comments_and_strings(text):
    """The source with comments gone and literals emptied, read in one pass
    from the left, so that "//" inside a string ("https://...") or a quote
    in a character literal ('"') hides nothing that follows."""
    out = []
    i, n = 0, len(text)
    word_start = -1  # where the identifier or number before i began
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            word_start = -1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
            word_start = -1
            continue
        if c == '"':
            # A raw string: R"delim( ... )delim", with an optional prefix.
            prefix = text[word_start:i] if word_start >= 0 else ""
            if prefix.endswith("R") and prefix in ("R", "LR", "uR", "UR", "u8R"):
                open_paren = text.find("(", i + 1)
                if open_paren >= 0:
                    close = ")" + text[i + 1:open_paren] + '"'
                    end = text.find(close, open_paren + 1)
                    i = n if end < 0 else end + len(close)
                    out.append('""')
                    word_start = -1
                    continue
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
            word_start = -1
            continue
        if c == "'":
            # A digit separator (1'000) is part of its number, not a literal.
            if word_start >= 0 and text[word_start].isdigit():
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append("''")
            word_start = -1
            continue
        if c.isalnum() or c == "_":
            if word_start < 0:
                word_start = i
        else:
            word_start = -1
        out.append(c)
        i += 1
    return "".join(out)


# Members the standard library calls by name on the types we give it.
STANDARD_HOOKS = {"allocate", "deallocate", "begin", "end", "swap"}


def header_pass():
    sources = list(program_sources())
    out = subprocess.run(["ctags", "-x", "--c++-kinds=f", "--language-force=C++", "-f", "-"] +
                         [s for s in sources if s.endswith(".hpp")], capture_output=True, text=True).stdout
    tokens = {}
    for s in sources:
        with open(s, errors="replace") as f:
            for t in re.findall(r"[A-Za-z_]\w*", strip_comments_and_strings(f.read())):
                tokens[t] = tokens.get(t, 0) + 1
    test_tokens = set()
    for top in PROGRAM_DIRS + ("bench",):
        for d, _, files in os.walk(os.path.join(ROOT, top)):
            if not any(p in d.split(os.sep) for p in ("tests", "fuzz", "bench")):
                continue
            for f in files:
                if f.endswith((".cpp", ".hpp")):
                    with open(os.path.join(d, f), errors="replace") as fh:
                        test_tokens.update(re.findall(r"[A-Za-z_]\w*", fh.read()))
    defs = {}
    for line in out.splitlines():
        f = line.split(None, 4)
        if len(f) < 4 or f[1] != "function":
            continue
        name, path, lineno = f[0], os.path.relpath(f[3], ROOT), int(f[2])
        # Operators, destructors and lambdas are not called by name, nor are
        # the members the standard library calls on our types (an allocator's).
        if name.startswith(("operator", "~", "__anon")) or name == "main" or name in STANDARD_HOOKS:
            continue
        defs.setdefault(name, []).append((path, lineno))
    nothing, tests_only = [], []
    for name, places in sorted(defs.items()):
        # Each definition names itself once; a use anywhere is one more.
        if tokens.get(name, 0) > len(places):
            continue
        for path, lineno in places:
            if marked_as_seam(path, lineno, name):
                continue
            (tests_only if name in test_tokens else nothing).append(f"{path}:{lineno}  {name} (inline)")
    return nothing, tests_only


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build", "test"))
    if not os.path.isdir(build):
        print(f"dead_functions: no build in {build}; run ./dev build first", file=sys.stderr)
        return 1
    nothing, tests_only, seams = object_pass(build)
    inline_nothing, inline_tests = header_pass()
    nothing += inline_nothing
    tests_only += inline_tests
    print(f"Called by nothing ({len(nothing)}):")
    for line in nothing:
        print("  " + line)
    print(f"Called only by tests ({len(tests_only)}):")
    for line in tests_only:
        print("  " + line)
    if "--all" in argv:
        print(f"Declared test seams ({len(seams)}):")
        for line in seams:
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
