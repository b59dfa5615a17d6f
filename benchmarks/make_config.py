#!/usr/bin/python3
"""Writes configuration files shaped like a user's fsx.CFG.

The real-world case is the simulator's own sections as a hand-tuned file
carries them: comments at the head, blank lines, indented entries, spaces
around "=", a repeated entry and a repeated section, CR LF line ends.
Larger files add the kind of sections that add-ons and display devices
pile up, until the wanted size is reached. [GRAPHICS] with
TEXTURE_MAX_LOAD=1024 sits in the middle, so every tool has to read past
half the file to find it and then write all of it.

Usage: make_config.py [--flush-left] OUT_FILE SIZE_BYTES
About 15 KB (15360) is the real-world case. --flush-left writes the same
file with no entry indented: Python's INI parser (and so crudini) refuses an
indented line right under a header and joins other indented lines to the
entry above, so the timed runs use that form, where every tool does the
same work. The output is the same for the same arguments on every run.
"""

import random
import sys

HEAD_COMMENTS = [
    "; Flight Simulator X configuration",
    "; Tuned by hand: see the notes in each section before changing values",
    "; Backup of the original kept as fsx.CFG.bak",
]

GRAPHICS = ("GRAPHICS", [
    ("TEXTURE_MAX_LOAD", "1024"),
    ("SHADER_CACHE_PRIMED", "1"),
    ("SHADER_CACHE_PRIMED_10", "1693500672"),
    ("D3D10", "0"),
    ("ENABLE_MIPMAP_VIEW", "0"),
    ("NUM_LIGHTS", "8"),
    ("AIRCRAFT_SHADOWS", "0"),
    ("AIRCRAFT_REFLECTIONS", "1"),
    ("COCKPIT_HIGH_LOD", "1"),
    ("LANDING_LIGHTS", "1"),
    ("AC_SELF_SHADOW", "0"),
    ("EFFECTS_QUALITY", "2"),
    ("GROUND_SHADOWS", "0"),
    ("TEXTURE_QUALITY", "3"),
    ("IMAGE_QUALITY", "0"),
    ("See_Self", "1"),
    ("Text_Scroll", "1"),
    ("HIGHMEMFIX", "1"),
])

CORE_SECTIONS = [
    ("USERINTERFACE", [
        ("PAUSE_ON_LOST_FOCUS", "0"), ("PROMPT_ON_EXIT", "1"),
        ("SHOW_MISSION_CAPTIONS", "1"), ("OPENATSTARTUP", "0"), ("PageID", "1"),
        ("SITUATION", r"FLIGHTS\OTHER\FLTSIM"), ("DisplayExitMsg", "1"),
        ("Map_Orientation", "2"), ("ShowAllACPaintSchemes", "1"),
    ]),
    ("Main", [
        ("User Objects", "Airplane, Helicopter"),
        ("SimObjectPaths.0", r"SimObjects\Airplanes"),
        ("SimObjectPaths.1", r"SimObjects\Rotorcraft"),
        ("SimObjectPaths.2", r"SimObjects\GroundVehicles"),
        ("SimObjectPaths.3", r"SimObjects\Boats"),
        ("SimObjectPaths.4", r"SimObjects\Animals"),
        ("SimObjectPaths.5", r"SimObjects\Misc"),
        ("HideInFullScreenMode", "0"), ("ProcSpeed", "4312"), ("PerfBucket", "7"),
        ("Maximized", "1"), ("Location", "0,0,1920,1080,\\\\.\\DISPLAY1"),
        ("FIBER_FRAME_TIME_FRACTION", "0.33"), ("DisablePreload", "1"),
    ]),
    ("JOBSCHEDULER", [("AffinityMask", "14")]),
    ("BUFFERPOOLS", [("PoolSize", "10000000"), ("UsePools", "1"), ("RejectThreshold", "126976")]),
    ("DISPLAY", [
        ("TEXTURE_BANDWIDTH_MULT", "40"), ("UPPER_FRAMERATE_LIMIT", "30"),
        ("WideViewAspect", "True"), ("TransitionTime", "4.000000"),
        ("ChangeTime", "4.000000"), ("TEXT_SCROLL", "1"), ("BLOOM_EFFECTS", "0"),
        ("SKINNED_ANIMATIONS", "1"), ("InfoBrakesEnable", "True"),
        ("InfoParkingBrakesEnable", "True"), ("InfoPauseEnable", "True"),
        ("InfoSlewEnable", "True"), ("InfoStallEnable", "True"),
        ("InfoOverspeedEnable", "True"), ("InfoLowerLeftTextColor", "255,0,0"),
        ("InfoLowerLeftBackgroundColor", "0,0,0,0"),
        ("InfoLowerRightTextColor", "255,0,0"),
        ("InfoLowerRightBackgroundColor", "0,0,0,0"),
        ("InfoUpperRightTextColor", "255,0,0"),
        ("InfoUpperRightBackgroundColor", "0,0,0,0"),
        ("InfoUpperLeftTextColor", "255,0,0"),
        ("InfoUpperLeftBackgroundColor", "0,0,0,0"),
        ("ACTIVE_WINDOW_TITLE_TEXT_COLOR", "255,255,255"),
        ("ACTIVE_WINDOW_TITLE_BACKGROUND_COLOR", "0,28,140,64"),
        ("NON_ACTIVE_WINDOW_TITLE_TEXT_COLOR", "0,0,0"),
        ("NON_ACTIVE_WINDOW_TITLE_BACKGROUND_COLOR", "24,33,87,64"),
        ("UPPER_FRAMERATE_LIMIT", "0"),  # a later duplicate: the first one counts
    ]),
    ("DISPLAY.Device.NVIDIA GeForce GTX 1070.0", [
        ("Mode", "1920x1080x32"), ("AntiAlias", "1"), ("Anisotropic", "1"), ("TriLinear", "0"),
    ]),
    ("TERRAIN", [
        ("LOD_RADIUS", "6.500000"), ("MESH_COMPLEXITY", "100"), ("MESH_RESOLUTION", "21"),
        ("TEXTURE_RESOLUTION", "29"), ("AUTOGEN_DENSITY", "3"), ("DETAIL_TEXTURE", "1"),
        ("WATER_EFFECTS", "6"), ("SWAP_WAIT_TIMEOUT", "2"),
        ("TERRAIN_EXTENDED_TEXTURES", "1"), ("TERRAIN_MAX_AUTOGEN_TREES_PER_CELL", "1200"),
        ("TERRAIN_MAX_AUTOGEN_BUILDINGS_PER_CELL", "1500"),
        ("TERRAIN_DEFAULT_RADIUS", "5.500000"), ("TERRAIN_EXTENDED_RADIUS", "1.000000"),
        ("TERRAIN_EXTENDED_LEVELS", "4"), ("TERRAIN_USE_GRADIENT_MAP", "1"),
        ("TERRAIN_USE_VECTOR_MAP", "1"), ("TERRAIN_ERROR_FACTOR", "100.000000"),
    ]),
    ("SCENERY", [
        ("LENSFLARE", "0"), ("DAWN_DUSK_SMOOTHING", "1"), ("IMAGE_COMPLEXITY", "4"),
        ("SHORTCUT_CAMERAS", "0"), ("MAX_ASYNC_BATCHING_JOBS", "3"),
        ("SmallPartRejectRadius", "2"), ("BATCH_BUILDINGS", "1"),
    ]),
    ("Weather", [
        ("WeatherServerAddress", "fs2k.zone.com"), ("WeatherServerPort", "80"),
        ("WeatherGraphDataInDegrees", "True"), ("DYNAMIC_WEATHER", "2"),
        ("DETAILED_CLOUDS", "1"), ("CLOUD_COVER_DENSITY", "8"),
        ("CLOUD_DRAW_DISTANCE", "4"), ("THERMAL_VISUALS", "0"),
        ("DownloadWindsAloft", "0"), ("MaxWeatherUpdateRate", "60"),
    ]),
    ("SOUND", [
        ("AmbientUIMusicVolume", "-6.000000"), ("AmbientUIMusic", "1"), ("SOUND", "1"),
        ("SOUND_LOD", "1"), ("SOUND_QUALITY", "2"), ("SOUND_FADER1", "0.800000"),
        ("SOUND_FADER2", "0.600000"), ("SOUND_FADER3", "0.700000"),
        ("SOUND_FADER4", "0.450000"), ("SOUND_FADER5", "0.700000"), ("VOICE", "1"),
        ("PrimaryDevice", "{DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03}"),
        ("VoiceDevice", "{DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03}"),
        ("SOUND_DEVICE", "{DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03}"),
    ]),
    ("CONTROLS", [
        ("Controls_Default", "Standard"), ("Controls_Current", "Standard"),
        ("KBDAIL", "64"), ("KBDELEV", "64"), ("KBDRUD", "64"),
    ]),
    ("PANELS", [
        ("QUICKTIPS", "1"), ("PANEL_OPACITY", "100"), ("PANEL_MASKING", "1"),
        ("PANEL_STRETCH", "0"), ("IMAGE_QUALITY", "1"), ("DEFAULT_VIEW", "0"),
        ("UNITS_OF_MEASURE", "0"), ("VIRTUAL_COCKPIT_TEXTURES_SIZE", "1024"),
    ]),
    ("REALISM", [
        ("PFactor", "1.000000"), ("Torque", "1.000000"), ("GyroEffect", "1.000000"),
        ("CrashTolerance", "1.000000"), ("General", "1.000000"), ("UnlimitedFuel", "False"),
        ("RealMixture", "True"), ("StressDamage", "True"), ("GEffect", "True"),
        ("ManualLights", "True"), ("GyroDrift", "True"), ("CrashWithDyn", "False"),
        ("CrashDetection", "False"), ("TrueAirspeed", "False"), ("AutoCoord", "False"),
        ("AutoTrim", "False"), ("StallAoA", "True"),
    ]),
    ("SIM", [("SYSCLOCK", "1")]),
    ("SlewControl", [
        ("RotateHeading", "1.000000"), ("RotateBank", "1.000000"), ("RotatePitch", "1.000000"),
        ("MoveLongitudinal", "1.000000"), ("MoveLateral", "1.000000"),
        ("MoveVertical", "1.000000"),
    ]),
    ("AContain", [
        ("ChatterVolume", "50"), ("ATCVolume", "80"), ("PilotVoice", "1"),
        ("ShowLabels", "1"), ("ShowUserLabel", "0"), ("ShowLabelManufacturer", "1"),
        ("ShowLabelModel", "1"), ("ShowLabelTailNumber", "0"),
        ("ShowLabelDistance", "1"), ("ShowLabelAltitude", "1"),
        ("ShowLabelAirline", "1"), ("ShowLabelAirlineAndFlightNumber", "1"),
        ("ShowLabelFlightPlan", "0"), ("ShowLabelContainerId", "0"),
        ("ShowLabelAirspeed", "0"), ("ShowLabelHeading", "0"),
        ("LabelDelay", "5000"), ("LabelColor", "FFFF0000"),
    ]),
    ("TrafficManager", [
        ("AirlineDensity", "17"), ("GADensity", "17"), ("FreewayDensity", "12"),
        ("ShipsAndFerries", "0"), ("LeisureBoats", "0"), ("IFROnly", "0"),
        ("AIRPORT_SCENERY_DENSITY", "3"),
    ]),
    ("ATC", [
        ("UsePilotVoice", "1"), ("PilotVoice", "1"), ("AutoOpenAirTrafficWindow", "1"),
        ("ShowATCText", "1"), ("AutoOpenATCWindow", "1"),
    ]),
    ("DynamicHeadMovement", [
        ("LonAccelOnHeadLon", "-0.010000"), ("LonAccelOnHeadPitch", "-0.005000"),
        ("RollAccelOnHeadLat", "0.050000"), ("YawAccelOnHeadLat", "-0.100000"),
        ("RollAccelOnHeadRoll", "0.050000"), ("MaxHeadAngle", "5.000000"),
        ("MaxHeadOffset", "0.500000"), ("HeadMoveTimeConstant", "1.000000"),
    ]),
    ("INTERNATIONAL", [("MEASURE", "0")]),
    ("MULTIPLAYER", [
        ("CONNECTION_TYPE", "1"), ("TOOLTIPS", "1"), ("HOST_CONNECTION", "0"),
        ("LOBBY_PORT", "23456"), ("SESSION_NAME", "Evening hops around the bay"),
    ]),
    ("VirtualCopilot", [("VirtualCopilotActive", "0")]),
    ("STARTUP", [
        ("DEMO", "0"), ("SHOW_OPENING_SCREEN", "0"),
        ("LOAD_FLIGHT", r"C:\Users\pilot\Documents\Flight Simulator X Files\Default.FLT"),
    ]),
    ("PointOfInterestSystem", [("CycleSetting", "0")]),
    ("FACILITIES", [("COMPLEXITY", "3"), ("SHOW_AIRPORT_VEHICLES", "2")]),
    ("GPS", [("SHOW_FLIGHT_PLAN", "1"), ("ROUTE_MAP_TYPE", "1")]),
    ("SCENERY", [  # a second header of the same name: passes through untouched
        ("SHOW_AUTOGEN_IN_MENU", "1"), ("SCENERY_LIBRARY_REFRESH", "0"),
    ]),
]

CARDS = ["NVIDIA GeForce GTX 1070", "AMD Radeon RX 580", "Intel(R) UHD Graphics 630"]


def filler_section(n, rng):
    """One of the sections add-ons and display devices leave behind."""
    kind = n % 4
    if kind == 0:
        card = CARDS[n % len(CARDS)]
        return (f"DISPLAY.Device.{card}.{n // 4}.0", [
            ("Mode", rng.choice(["1920x1080x32", "2560x1440x32", "1280x1024x32"])),
            ("AntiAlias", str(rng.randint(0, 1))), ("Anisotropic", str(rng.randint(0, 1))),
            ("TriLinear", "0"), ("RefreshRate", rng.choice(["60", "75", "144"])),
        ])
    if kind == 1:
        return (f"AddOn.{n}", [
            ("Title", f"Scenery pack {n}"),
            ("Path", rf"Addon Scenery\pack{n:05d}\scenery"),
            ("Active", str(rng.randint(0, 1))), ("Layer", str(100 + n)),
            ("Required", "False"), ("RemoteFolder", ""),
        ])
    if kind == 2:
        return (f"Trafficmanager.{n}", [
            ("AirlineDensity", str(rng.randint(0, 100))),
            ("GADensity", str(rng.randint(0, 100))),
            ("FreewayDensity", str(rng.randint(0, 100))),
            ("ShipsAndFerries", str(rng.randint(0, 100))),
            ("LeisureBoats", str(rng.randint(0, 100))),
            ("AirlineDensity", str(rng.randint(0, 100))),  # repeated entry
        ])
    return (f"FlightPlanner.{n}", [
        ("Departure", rng.choice(["KSEA", "EGLL", "EDDF", "LFPG", "KJFK", "YSSY"])),
        ("Destination", rng.choice(["KPDX", "EHAM", "LOWW", "LSZH", "KBOS", "NZAA"])),
        ("Cruise", f"{rng.randint(50, 410) * 100}"),
        ("RouteType", rng.choice(["VOR", "GPS", "LowAlt", "HighAlt"])),
        ("Notes", "alternate filed; check NOTAMs = before departure"),
    ])


def entry_line(name, value, rng):
    """One entry in the loose forms hand-edited files have."""
    pick = rng.random()
    if pick < 0.08:
        line = f"{name} = {value}"
    elif pick < 0.12:
        line = f"{name}= {value}"
    else:
        line = f"{name}={value}"
    pick = rng.random()
    if pick < 0.05:
        line = "  " + line
    elif pick < 0.08:
        line = "\t" + line
    return line


def section_lines(section, rng):
    name, entries = section
    lines = [f"[{name}]"]
    for key, value in entries:
        if rng.random() < 0.03:
            lines.append(f"; {key} changed from the default")
        lines.append(entry_line(key, value, rng))
    if rng.random() < 0.15:
        lines.append("")  # an extra blank line, as editors leave them
    return lines


def build(size, indent=True):
    rng = random.Random(20240611 + size)

    def length(block):
        return sum(len(line) + 2 for line in block) + 2  # and the blank line after it

    blocks = [section_lines(s, rng) for s in CORE_SECTIONS]
    total = sum(length(b) for b in blocks)
    n = 0
    while total < size:
        block = section_lines(filler_section(n, rng), rng)
        blocks.append(block)
        total += length(block)
        n += 1
    # A small target keeps only as many sections as fit.
    while len(blocks) > 2 and total > size:
        total -= length(blocks.pop())
    blocks.insert(len(blocks) // 2, section_lines(GRAPHICS, rng))
    out = list(HEAD_COMMENTS)
    for block in blocks:
        out.extend(block)
        out.append("")
    if not indent:
        out = [line.lstrip(" \t") for line in out]
    return ("\r\n".join(out) + "\r\n").encode("ascii")


def main():
    args = sys.argv[1:]
    indent = "--flush-left" not in args
    args = [a for a in args if a != "--flush-left"]
    path, size = args[0], int(args[1])
    with open(path, "wb") as f:
        f.write(build(size, indent))


if __name__ == "__main__":
    main()
