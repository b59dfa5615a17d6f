"""Checks an example XML gauge and the XML in its read-me against the
variables and codes that the read-me documents for the module.

Usage: check_example_gauge.py chimebox|payload GAUGE.xml README.txt

The gauge must have the simulator's XML gauge form (xml_gauge.py); every
variable it or the read-me's examples name must be one of the module's,
in the documented unit, written only with a documented code or a sensible
value, and named in the read-me. The read-me's panel.cfg line for the
example must name its folder in the archive, its name and its size.
"""
import html
import re
import sys

import xml_gauge

ANY_WEIGHT = "a weight of 0 kg or more"
ANY_LEVEL = "a level from 0 to 100 percent"
ANY_DB = "a level from -10000 to 0 hundredths of a dB (or a result held there by max or min)"
READ_ONLY = "never written by the XML side"


def _family(prefix, count, unit, allowed):
    return {f"{prefix}{n}": (unit, allowed, (f"{prefix}1", f"{prefix}{count}"))
            for n in range(1, count + 1)}


# The tanks are those of the read-me's variables table, one a line; the
# module's list is held against the same table by its own tests.
TANK_LINE = re.compile(r"^  (FUEL TANK [A-Z0-9 ]+? LEVEL)\b", re.M)


def _tanks(readme):
    return {name: ("percent", ANY_LEVEL, (name,)) for name in TANK_LINE.findall(readme)}

# name: (unit, what may be written, the names the read-me must hold for it)
VARIABLES = {
    "chimebox": {
        **_family("XMLSND", 200, "number", {1, 2, 3}),
        "XMLStopSND": ("number", {1}, ("XMLStopSND",)),
        **_family("XMLSNDVOL", 200, "number", ANY_DB),
    },
    "payload": {
        "PAYLOAD DATA LOADED": ("bool", READ_ONLY, ("PAYLOAD DATA LOADED",)),
        **_family("PAYLOAD STATION WEIGHT", 40, "kilogram", ANY_WEIGHT),
        "PAYLOAD SAVE": ("bool", {1}, ("PAYLOAD SAVE",)),
        "FUEL SAVE": ("bool", {1}, ("FUEL SAVE",)),
    },
}


def _number(word):
    try:
        return float(word)
    except (TypeError, ValueError):
        return None


def _write_fault(name, allowed, word):
    value = _number(word)
    if allowed == READ_ONLY:
        return f"{name} is written, but is {READ_ONLY}"
    if allowed == ANY_DB and word in ("max", "min"):
        return None
    if value is None:
        return f"{name} is written with \"{word}\", not with a number"
    if allowed == ANY_DB:
        return None if -10000 <= value <= 0 else f"{name} gets {word}, not {ANY_DB}"
    if allowed == ANY_WEIGHT:
        return None if value >= 0 else f"{name} gets {word}, not {ANY_WEIGHT}"
    if allowed == ANY_LEVEL:
        return None if 0 <= value <= 100 else f"{name} gets {word}, not {ANY_LEVEL}"
    return None if value in allowed else f"{name} gets {word}, not one of its codes {sorted(allowed)}"


def check_code(code, variables, readme, where):
    faults = []
    for written, name, unit, before in xml_gauge.references(code):
        if name not in variables:
            faults.append(f"{where}: {name} is none of the module's variables")
            continue
        documented_unit, allowed, readme_names = variables[name]
        if unit != documented_unit:
            faults.append(f"{where}: {name} in the unit \"{unit}\", not \"{documented_unit}\"")
        if written:
            fault = _write_fault(name, allowed, before)
            if fault:
                faults.append(f"{where}: {fault}")
        faults += [f"{where}: the read-me never names {term}"
                   for term in readme_names if term not in readme]
    return faults


def readme_snippets(readme):
    """The code of the XML examples in a read-me."""
    return [html.unescape(code)
            for code in re.findall(r"<(?:Click|String|Visible)>(.*?)</", readme, re.S)]


# gauge31=folder!name, x,y,width,height
PANEL_LINE = re.compile(r"gauge\d+=(\w+)!(\w+), *-?\d+, *-?\d+, *(\d+), *(\d+)")


def check_panel_line(module, root, readme, where):
    name, size = root.get("Name"), root.find("Size")
    wanted = (f"{module}_example", name, size.get("X"), size.get("Y"))
    lines = [line for line in PANEL_LINE.findall(readme) if line[1] == name]
    if wanted not in lines:
        return [f"{where}: no panel.cfg line gaugeNN={wanted[0]}!{name}, x,y,{wanted[2]},{wanted[3]}"
                f" (found {lines})"]
    return []


def main(module, gauge_path, readme_path):
    with open(readme_path, encoding="ascii") as f:
        readme = f.read()
    variables = dict(VARIABLES[module], **(_tanks(readme) if module == "payload" else {}))
    try:
        root = xml_gauge.load(gauge_path)
    except xml_gauge.FormError as error:
        print(error)
        return 1
    faults = []
    for code in xml_gauge.code_texts(root):
        faults += check_code(code, variables, readme, gauge_path)
    if not any(written for code in xml_gauge.clicks(root).values()
               for written, *_ in xml_gauge.references(code)):
        faults.append(f"{gauge_path}: no click writes a variable")
    faults += check_panel_line(module, root, readme, readme_path)
    snippets = readme_snippets(readme)
    if not snippets:
        faults.append(f"{readme_path}: no XML example")
    for code in snippets:
        faults += check_code(code, variables, readme, readme_path)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{gauge_path}: {len(xml_gauge.clicks(root))} clicks, every variable and code as "
              f"documented; {len(snippets)} read-me examples as well")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in VARIABLES:
        sys.exit(__doc__.strip().splitlines()[3])
    sys.exit(main(*sys.argv[1:]))
