"""Writes the Windows kit's tests.txt: the entries of kit_facts.txt in
their order, each "=" command the ctest test's of that name (its program
from the kit's bin\\, its paths where the kit holds them, its
environment), so that the kit runs what the build's own tests run.

It also writes UNDER_WINE: the names of the entries that the kit's run
under Wine takes, the tests themselves having run there through ctest
already: every entry whose command is the kit's own (no ctest test runs
it so, unless its facts name the one that does: "ctest:NAME"), every one
with an exit status or a text of its own to check, and of the others the
first of each program, of each folder of the kit its arguments name, of
each environment and of each need, so that each translation and each of
the runner's paths is taken once.

An entry whose name ends in "*" stands for every ctest test whose name
begins as it does, in ctest's order, the "*" of its command the rest of
that name. Every Windows ctest test is in the kit (by its name, or as the
ctest:NAME of an entry) or left out by a line "- NAME | why" (NAME may end
in "*"); one that is neither fails the run, so that no test is left out of
the kit unnoticed.

Usage: make_kit_tests.py KIT_FACTS CTEST SOURCE BUILD DIST KIT OUT UNDER_WINE"""
import json
import re
import ntpath
import subprocess
import sys


def host_path(arg):
    """A Z:\\ path of Wine's as the host's."""
    if arg[:3].upper() == "Z:\\":
        return arg[2:].replace("\\", "/")
    return arg


def translate(arg, paths):
    arg = arg.split("=", 1)
    value = host_path(arg[-1])
    for host, kit in paths:
        if value == host or value.startswith(host + "/"):
            value = kit + value[len(host):].replace("/", "\\")
            break
    else:
        if value.startswith("/"):
            raise SystemExit(f"a path the kit does not hold: {value}")
    text = "=".join(arg[:-1] + [value])
    return f'"{text}"' if "%" in text or " " in text else text


def kit_command(test, paths):
    command = test["command"]
    if not command[0].endswith("/scripts/wine-run"):
        raise SystemExit(f"{test['name']}: not a Windows program run by wine-run; give its command in the kit's facts")
    program, args = command[2], command[3:]
    return " ".join(["bin\\" + ntpath.basename(program.replace("/", "\\"))] + [translate(a, paths) for a in args])


def runner_paths(fields):
    """What of the runner an entry takes: its program, the kit's folders
    its arguments name, its environment and its need."""
    command = fields[4]
    taken = {command.split()[0]} | {ntpath.dirname(path) for path in re.findall(r'%(?:KIT|WORK)%[^" ]*', command)}
    if fields[3]:
        taken.add("environment " + fields[3].split("=")[0])
    return taken | {need for need in fields[5:] if not need.startswith("ctest:")}


def expanded(lines, tests):
    """The fact lines, each entry named "PREFIX*" one entry a test of that prefix."""
    for line in lines:
        name = line.split("|", 1)[0].strip()
        if not line[:1].isalpha() or not name.endswith("*"):
            yield line
            continue
        matching = [test for test in tests if test.startswith(name[:-1])]
        if not matching:
            raise SystemExit(f"{name}: no test in the build begins so")
        for test in matching:
            rest = test[len(name) - 1:]
            yield test + " |" + line.split("|", 1)[1].replace("*", rest)


def main(facts, ctest, source, build, dist, kit, out, under_wine):
    folders = {"${SOURCE}": source, "${BUILD}": build, "${DIST}": dist, "${KIT}": kit}
    listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    tests = {t["name"]: t for t in json.loads(listed.stdout)["tests"]}
    paths, lines, selected, seen, left_out, covered = [], [], [], set(), [], set()
    for line in expanded(open(facts, encoding="utf-8").read().splitlines(), tests):
        if line.startswith("- "):
            name, why = (part.strip() for part in line[2:].split("|", 1))
            if not why:
                raise SystemExit(f"{name}: left out of the kit without a reason")
            left_out.append(name)
            continue
        if line.startswith(">"):
            host, kit = (part.strip() for part in line[1:].split("=", 1))
            for name, folder in folders.items():
                host = host.replace(name, folder)
            paths.append((host, kit))
            paths.sort(key=lambda p: -len(p[0]))
            continue
        if not line[:1].isalpha():
            lines.append(line)
            continue
        fields = [f.strip() for f in line.split("|")]
        own = fields[4] != "="
        if not own:
            if fields[0] not in tests:
                raise SystemExit(f"{fields[0]}: no such test in the build")
            test = tests[fields[0]]
            fields[4] = kit_command(test, paths)
            environment = [p["value"] for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"]
            if environment:
                if fields[3] or len(environment[0]) != 1:
                    raise SystemExit(f"{fields[0]}: the kit sets one variable, from ctest")
                fields[3] = environment[0][0]
        ran_by = [need[len("ctest:"):] for need in fields[5:] if need.startswith("ctest:")]
        covered |= {fields[0]} | set(ran_by)
        for name in ran_by:
            if name not in tests:
                raise SystemExit(f"{fields[0]}: no such test in the build: {name}")
        taken = runner_paths(fields)
        if (own and not ran_by) or fields[1] or fields[2] or taken - seen:
            selected.append(fields[0])
        seen |= taken
        # Which ctest test runs an entry is the build's business, not the kit's.
        lines.append(" | ".join(field for field in fields if not field.startswith("ctest:")))
    def left_out_by(name, pattern):
        return name.startswith(pattern[:-1]) if pattern.endswith("*") else name == pattern

    missing = [name for name in tests if name not in covered and not any(left_out_by(name, p) for p in left_out)]
    if missing:
        raise SystemExit("Windows tests neither in the kit nor left out with a reason (kit_facts.txt): " +
                         ", ".join(missing))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(under_wine, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(name + "\n" for name in selected))


if __name__ == "__main__":
    if len(sys.argv) != 9:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(*sys.argv[1:])
