"""An XML gauge as the simulator's panel system reads it, and the panel
variables its code uses.

The form is that of the example gauges: a Gauge of fixed size with text
elements and mouse areas. Anything else is rejected, since the simulator
would silently ignore a misspelt element or attribute.
"""
import os
import re
import xml.etree.ElementTree as ElementTree

# element: (allowed attributes, required attributes, allowed children, holds code or text)
FORM = {
    "Gauge": ({"Name", "Version"}, {"Name", "Version"}, {"Size", "Element", "Mouse"}, False),
    "Size": ({"X", "Y"}, {"X", "Y"}, set(), False),
    "Element": (set(), set(), {"Position", "Visible", "Text", "Element"}, False),
    "Position": ({"X", "Y"}, {"X", "Y"}, set(), False),
    "Visible": (set(), set(), set(), True),
    "Text": ({"X", "Y", "Length", "Font", "Color", "BackgroundColor", "Bright", "Adjust",
              "VerticalAdjust", "Fixed", "Multiline"}, {"X", "Y"}, {"String"}, False),
    "String": (set(), set(), set(), True),
    "Mouse": (set(), set(), {"Area"}, False),
    "Area": ({"Left", "Top", "Width", "Height"}, {"Left", "Top", "Width", "Height"},
             {"Cursor", "Tooltip", "Click"}, False),
    "Cursor": ({"Type"}, {"Type"}, set(), False),
    "Tooltip": (set(), set(), set(), True),
    "Click": (set(), set(), set(), True),
}
INTEGER_ATTRIBUTES = {"X", "Y", "Left", "Top", "Width", "Height", "Length"}
CURSORS = {"Hand", "Normal", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Grab", "Crosshair"}
ONE_EACH = {"Area": ("Tooltip", "Click", "Cursor"), "Text": ("String",), "Element": ("Position",)}

# (L:NAME,unit) and (>L:NAME,unit), with the word before a write.
REFERENCE = re.compile(r"(?:(\S+)\s+)?\((>?)L:([^,()]+),\s*([^()]*?)\s*\)")


class FormError(Exception):
    pass


def _check_element(node, errors, where):
    if node.tag not in FORM:
        errors.append(f"{where}: unknown element <{node.tag}>")
        return
    allowed, required, children, holds_text = FORM[node.tag]
    for name in set(node.attrib) - allowed:
        errors.append(f"{where}: <{node.tag}> has unknown attribute {name}")
    for name in required - set(node.attrib):
        errors.append(f"{where}: <{node.tag}> lacks attribute {name}")
    for name, value in node.attrib.items():
        if name in INTEGER_ATTRIBUTES and not re.fullmatch(r"\d+", value):
            errors.append(f"{where}: <{node.tag} {name}=\"{value}\"> is no whole number")
    if node.tag == "Cursor" and node.get("Type") not in CURSORS:
        errors.append(f"{where}: unknown cursor {node.get('Type')}")
    if holds_text and not (node.text or "").strip():
        errors.append(f"{where}: <{node.tag}> is empty")
    if not holds_text and (node.text or "").strip():
        errors.append(f"{where}: <{node.tag}> holds text")
    for tag in ONE_EACH.get(node.tag, ()):
        count = len(node.findall(tag))
        if count > 1 or (count == 0 and node.tag != "Element"):
            errors.append(f"{where}: <{node.tag}> needs one <{tag}>, has {count}")
    for child in node:
        if child.tag not in children:
            errors.append(f"{where}: <{child.tag}> does not belong in <{node.tag}>")
        _check_element(child, errors, f"{where}/{child.tag}")


def _box(node, x, y, width, height):
    return tuple(int(node.get(name)) for name in (x, y, width, height))


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def load(path):
    """The parsed gauge; FormError lists every way it departs from the form."""
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        raise FormError(f"{path}: not well-formed XML: {error}")
    errors = []
    if root.tag != "Gauge":
        raise FormError(f"{path}: the root element is <{root.tag}>, not <Gauge>")
    _check_element(root, errors, "Gauge")
    stem = os.path.splitext(os.path.basename(path))[0]
    if root.get("Name") != stem:
        errors.append(f"Gauge Name \"{root.get('Name')}\" is not the file's name {stem}")
    if root.get("Version") != "1.0":
        errors.append(f"Gauge Version \"{root.get('Version')}\" is not 1.0")
    sizes = root.findall("Size")
    if len(sizes) != 1:
        errors.append("the gauge needs one <Size>")
    if errors:
        raise FormError(f"{path}:\n  " + "\n  ".join(errors))
    size = (0, 0, int(sizes[0].get("X")), int(sizes[0].get("Y")))
    areas = root.findall("Mouse/Area")
    boxes = [_box(area, "Left", "Top", "Width", "Height") for area in areas]
    for area, box in zip(areas, boxes):
        name = area.findtext("Tooltip")
        if box[0] + box[2] > size[2] or box[1] + box[3] > size[3]:
            errors.append(f"area \"{name}\" reaches outside the gauge")
    for i in range(len(boxes)):
        for j in range(i + 1, len(boxes)):
            if _overlap(boxes[i], boxes[j]):
                errors.append(f"areas \"{areas[i].findtext('Tooltip')}\" and "
                              f"\"{areas[j].findtext('Tooltip')}\" overlap")
    tooltips = [area.findtext("Tooltip").strip() for area in areas]
    if len(set(tooltips)) != len(tooltips):
        errors.append("two areas share a tool tip")
    for element in root.iter("Element"):
        position = element.find("Position")
        text = element.find("Text")
        if position is not None and text is not None:
            x, y = int(position.get("X")), int(position.get("Y"))
            if x + int(text.get("X")) > size[2] or y + int(text.get("Y")) > size[3]:
                errors.append(f"text \"{text.findtext('String')}\" reaches outside the gauge")
    if errors:
        raise FormError(f"{path}:\n  " + "\n  ".join(errors))
    return root


def clicks(root):
    """{tool tip: click code with its blanks and line breaks folded to one blank}."""
    return {area.findtext("Tooltip").strip(): " ".join(area.findtext("Click").split())
            for area in root.findall("Mouse/Area")}


def code_texts(root):
    """Every piece of code in the gauge: clicks, visibility conditions, strings."""
    return [node.text for tag in ("Click", "Visible", "String") for node in root.iter(tag)]


def references(code):
    """(written?, name, unit, the word before a write) for each variable the code names."""
    return [(arrow == ">", name.strip(), unit, before)
            for before, arrow, name, unit in REFERENCE.findall(code)]
