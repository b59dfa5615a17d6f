"""docs/promises.md against the tree: each promise it quotes is still in
its read-me (blanks and line breaks aside), and each test it names still
exists: a ctest name (an add_test of the CMake files; one made in a loop
is matched by the loop's values where the file lists them, else by its
form), a GoogleTest Suite.Name (TEST, TEST_F, TEST_P in tests/), a fuzz
target, or, in quotes, a row of a case table (its text as a string in
tests/). Prints every stale quote, name and row; fails when there is one.

  check_promise_map.py SOURCE_DIR"""

import re
import sys
from pathlib import Path

NAME = r"[A-Za-z0-9_]+"
ADD_TEST = re.compile(r"add_test\(\s*NAME\s+(\S+)")
FUZZ_TARGET = re.compile(r"add_fuzz_target\(\s*(" + NAME + r")")
GTEST = re.compile(r"^TEST(?:_F|_P)?\(\s*(" + NAME + r")\s*,\s*(" + NAME + r")\s*\)", re.M)
FOREACH = re.compile(r"foreach\(\s*(" + NAME + r")\s+([^)]*)\)")
SET = re.compile(r"set\(\s*(" + NAME + r")\s+([^)]*)\)")
VARIABLE = re.compile(r"\$\{(" + NAME + r")\}")


def words(text):
    return " ".join(text.split())


def literal_lists(cmake_text):
    """The lists the file sets once, to plain words, and changes nowhere."""
    sets = {}
    for match in SET.finditer(cmake_text):
        sets.setdefault(match.group(1), []).append(match.group(2).split())
    return {name: values[0] for name, values in sets.items()
            if len(values) == 1 and values[0] and all(re.fullmatch(NAME, value) for value in values[0])
            and not re.search(r"list\(\s*\w+\s+" + name + r"\b", cmake_text)}


def loop_values(cmake_text, variable):
    """The values a foreach gives the variable, where the file lists them."""
    lists = literal_lists(cmake_text)
    for match in FOREACH.finditer(cmake_text):
        if match.group(1) != variable:
            continue
        values = []
        for item in match.group(2).split():
            listed = VARIABLE.fullmatch(item)
            if listed and listed.group(1) in lists:
                values += lists[listed.group(1)]
            elif listed:
                return None
            else:
                values.append(item)
        return values
    return None


def ctest_names(source):
    """Exact names, and the forms of those whose values are not listed."""
    exact, forms = set(), []
    for cmake in [*source.glob("tests/**/CMakeLists.txt"), *source.glob("windows_kit/CMakeLists.txt")]:
        text = cmake.read_text(encoding="utf-8")
        for name in ADD_TEST.findall(text):
            variables = VARIABLE.findall(name)
            if not variables:
                exact.add(name)
                continue
            values = loop_values(text, variables[0]) if len(variables) == 1 else None
            if values is not None:
                exact.update(name.replace("${" + variables[0] + "}", value) for value in values)
            else:
                forms.append(re.compile(VARIABLE.sub(NAME, re.escape(name).replace(r"\$\{", "${").replace(r"\}", "}"))))
    return exact, forms


def known_tests(source):
    exact, forms = ctest_names(source)
    for cpp in source.glob("tests/**/*.cpp"):
        exact.update(f"{suite}.{name}" for suite, name in GTEST.findall(cpp.read_text(encoding="utf-8")))
    exact.update(FUZZ_TARGET.findall((source / "fuzz" / "CMakeLists.txt").read_text(encoding="utf-8")))
    return exact, forms


def test_strings(source):
    """Every text of tests/ where a case table's row may be written."""
    return "\n".join(path.read_text(encoding="utf-8", errors="replace")
                     for path in source.glob("tests/**/*") if path.suffix in (".h", ".cpp", ".py", ".txt"))


def rows(map_text):
    """(read-me, promise cell, guard cell) for each row of each table."""
    readme = None
    for line in map_text.splitlines():
        if line.startswith("## "):
            readme = line[3:].strip()
        elif line.startswith("| \"") and readme:
            cells = [cell.strip() for cell in line.strip().strip("|").split(" | ")]
            yield readme, cells[0], cells[1] if len(cells) > 1 else ""


def problems(source):
    exact, forms = known_tests(source)
    strings = test_strings(source)
    found, count = [], 0
    for readme, promise, guards in rows((source / "docs" / "promises.md").read_text(encoding="utf-8")):
        count += 1
        path = source / readme
        if not path.is_file():
            found.append(f"{readme}: no such read-me")
            continue
        if words(promise.strip('"')) not in words(path.read_text(encoding="utf-8")):
            found.append(f"{readme}: the promise is no longer in it: {promise}")
        names = re.findall(r"`([^`]+)`", guards)
        row_texts = re.findall(r'"([^"]+)"', re.sub(r"`[^`]+`", "", guards))
        if not names and not row_texts and guards != "none":
            found.append(f"{readme}: no test named for {promise}")
        for name in names:
            if name not in exact and not any(form.fullmatch(name) for form in forms):
                found.append(f"{readme}: no test {name} (for {promise})")
        for text in row_texts:
            if f'"{text}"' not in strings:
                found.append(f'{readme}: no row "{text}" in the tests (for {promise})')
    return count, found


if __name__ == "__main__":
    count, found = problems(Path(sys.argv[1]))
    for problem in found:
        print(problem)
    print(f"{count} promises, {len(found)} stale" if found else f"{count} promises, each quoted and guarded")
    sys.exit(1 if found else 0)
