#!/usr/bin/python3
"""Runs every benchmark and writes results.json, results.md and the plot.

Usage: run_all.py BUILD_DIR OUT_DIR [WIN32_BUILD_DIR]

1. Generates the configuration files (make_config.py) into BUILD_DIR/data.
2. Gauge updates and transfers against no-op stand-ins, next to their bare
   call loops (gauge_benchmarks, Google Benchmark).
3. One rewrite in process per tool and size (ini_benchmarks).
4. Whole processes, run in turn (interleaved, in a shuffled order per round)
   on every size and on the real-world 15 KB file: our driver, the floor
   program (plain and durable), SimpleIni, configparser and crudini; wall
   time and peak RSS.
5. With WIN32_BUILD_DIR: whole processes under Wine on the real-world file,
   1 MB and 10 MB: the shipped cfgraise.exe, the durable floor as a Windows
   program, and the start of a Windows program.
6. What each rewrite keeps of the real-world file (fidelity.py).

Times are medians of repeated runs made side by side in this one run; the
ratios compare figures from the same run. Nothing here passes or fails: the
targets are reported next to the figures.
"""

import json
import math
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fidelity  # noqa: E402
import plot_results  # noqa: E402

PYTHON = "/usr/bin/python3"
KB = 1024
MB = 1024 * 1024

# Label, generated size. The timed files are flush left (see make_config.py).
SIZES = [("10KB", 10 * KB), ("100KB", 100 * KB), ("1MB", MB), ("10MB", 10 * MB)]
REAL = ("fsx15KB", 15 * KB)

# Rounds of whole-process runs per size; a slow tool stops earlier, once it
# has spent CELL_BUDGET seconds on one size (at least one run).
ROUNDS = {"fsx15KB": 61, "10KB": 15, "100KB": 9, "1MB": 9, "10MB": 9}
CELL_BUDGET = 8.0

GAUGE_FLAGS = ["--benchmark_repetitions=15", "--benchmark_min_time=0.05"]
INI_FLAGS = ["--benchmark_repetitions=9", "--benchmark_min_time=0.05"]
COMMON_FLAGS = ["--benchmark_enable_random_interleaving=true",
                "--benchmark_display_aggregates_only=true",
                "--benchmark_out_format=json"]


def log(*parts):
    print("[bench]", *parts, flush=True)


def generate(data_dir):
    os.makedirs(data_dir, exist_ok=True)
    files = {}
    for label, size in SIZES + [REAL]:
        path = os.path.join(data_dir, f"fsx_{label}.cfg")
        subprocess.run([PYTHON, os.path.join(HERE, "make_config.py"), "--flush-left", path,
                        str(size)], check=True)
        files[label] = {"path": path, "bytes": os.path.getsize(path)}
    indented = os.path.join(data_dir, "fsx_15KB_indented.cfg")
    subprocess.run([PYTHON, os.path.join(HERE, "make_config.py"), indented, str(REAL[1])],
                   check=True)
    files["fsx15KB_indented"] = {"path": indented, "bytes": os.path.getsize(indented)}
    return files


def google_benchmark(binary, flags, args, out_json):
    cmd = [binary] + flags + COMMON_FLAGS + [f"--benchmark_out={out_json}"] + args
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out_json) as f:
        report = json.load(f)
    medians = {}
    for run in report["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") == "median":
            medians[run["run_name"]] = run
    return report.get("context", {}), medians


def to_ns(run, key):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    return run[key] * scale


def gauge_results(build):
    context, medians = google_benchmark(os.path.join(build, "gauge_benchmarks"), GAUGE_FLAGS, [],
                                        os.path.join(build, "gauge_benchmarks.json"))
    out = {}
    for name, run in medians.items():
        out[name] = {"cpu_ns": to_ns(run, "cpu_time"), "real_ns": to_ns(run, "real_time"),
                     "allocs_per_call": run.get("allocs_per_call"),
                     "repetitions": run.get("repetitions")}
    return context, out


def ini_results(build, files):
    args = [os.path.join(build, "data")]
    args += [f"{label}={files[label]['path']}" for label, _ in SIZES]
    context, medians = google_benchmark(os.path.join(build, "ini_benchmarks"), INI_FLAGS, args,
                                        os.path.join(build, "ini_benchmarks.json"))
    out = {}
    for name, run in medians.items():
        _, tool, label = name.split("/")[:3]
        out.setdefault(tool, {})[label] = {
            "real_us": to_ns(run, "real_time") / 1e3,
            "cpu_us": to_ns(run, "cpu_time") / 1e3,
            "allocs": run.get("allocs"),
            "peak_heap_bytes": run.get("peak_heap_bytes"),
            "peak_heap_per_file_byte": run.get("peak_heap_per_file_byte"),
        }
    return context, out


def whole_process_tools(build):
    crudini = shutil.which("crudini") or "/usr/bin/crudini"
    return {
        "start_only": lambda f: ["/bin/true", f],
        "ours": lambda f: [os.path.join(build, "cfgraise_driver"), f],
        "floor": lambda f: [os.path.join(build, "floor_program"), f],
        "durable_floor": lambda f: [os.path.join(build, "floor_program"), "--durable", f],
        "simpleini": lambda f: [os.path.join(build, "simpleini_program"), f],
        "configparser": lambda f: [PYTHON, os.path.join(HERE, "configparser_peer.py"), f],
        "crudini": lambda f: [crudini, "--set", f, "GRAPHICS", "TEXTURE_MAX_LOAD", "2048"],
    }


CHILD_ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "HOME": tempfile.gettempdir()}


def spawn(launcher, argv, err_path, env=None):
    """Wall time in seconds, exit status and peak RSS in KiB of one process,
    as the small launcher measures them."""
    report = subprocess.run([launcher, err_path] + argv, env=env or CHILD_ENV, capture_output=True,
                            text=True, check=True).stdout.split()
    return int(report[0]) / 1e9, int(report[1]), int(report[2])


# Under Wine: the shipped cfgraise.exe on the file it looks for, in a prefix
# of the benchmarks' own, next to the durable floor as a Windows program
# and the start of a Windows program that does nothing. The wine server is
# kept running through the runs, as it is on a desktop. Every start costs a
# few hundred milliseconds; more rounds keep the 15 KB ratio steady.
WINE_LABELS = [REAL[0], "1MB", "10MB"]
WINE_ROUNDS = {"fsx15KB": 31, "1MB": 15, "10MB": 15}
WINE_BUDGET = 30.0


def wine_tools(win32_build, prefix):
    wine_run = [os.path.join(HERE, "..", "scripts", "wine-run"), prefix]
    floor = os.path.join(win32_build, "benchmarks", "floor_win32.exe")
    tool = os.path.join(HERE, "..", "dist", "cfgraise.exe")
    return {
        "start_only": lambda f: wine_run + [floor, "--start-only"],
        "ours": lambda f: wine_run + [tool],
        "durable_floor": lambda f: wine_run + [floor, f],
    }


def wine_whole_process(build, files, win32_build):
    prefix = os.path.join(build, "wineprefix")
    env = dict(CHILD_ENV, WINEPREFIX=prefix, WINEDEBUG="-all")
    subprocess.run(["wineboot", "-i"], env=env, capture_output=True)
    subprocess.run(["wineserver", "-p"], env=env, check=True)
    try:
        users = [u for u in os.listdir(os.path.join(prefix, "drive_c", "users")) if u != "Public"]
        folder = os.path.join(prefix, "drive_c", "users", users[0], "AppData", "Roaming", "Microsoft", "FSX")
        os.makedirs(folder, exist_ok=True)
        windows_path = f"C:\\users\\{users[0]}\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG"
        tools = {name: (lambda argv: lambda f: argv(windows_path))(argv)
                 for name, argv in wine_tools(win32_build, prefix).items()}
        return whole_process(build, files, WINE_LABELS, tools, os.path.join(folder, "fsx.CFG"),
                             WINE_ROUNDS, WINE_BUDGET)
    finally:
        subprocess.run(["wineserver", "-k"], env=env)


def whole_process(build, files, labels, tools=None, work=None, rounds=ROUNDS, budget=CELL_BUDGET):
    tools = tools or whole_process_tools(build)
    launcher = os.path.join(build, "spawn_measured")
    work = work or os.path.join(build, "data", "work_process.cfg")
    err_path = os.path.join(build, "data", "process_stderr.txt")
    rng = random.Random(7)
    results = {}
    for label in labels:
        original = open(files[label]["path"], "rb").read()
        runs = {name: [] for name in tools}
        rss = {name: [] for name in tools}
        spent = {name: 0.0 for name in tools}
        failed = {}
        for _ in range(rounds[label]):
            order = [n for n in tools if n not in failed and spent[n] < budget]
            if not order:
                break
            rng.shuffle(order)
            for name in order:
                with open(work, "wb") as f:
                    f.write(original)
                elapsed, code, peak = spawn(launcher, tools[name](work), err_path)
                spent[name] += elapsed
                if code != 0:
                    failed[name] = f"exit {code}: " + open(err_path, errors="replace").read(300)
                    continue
                runs[name].append(elapsed)
                rss[name].append(peak)
        results[label] = {}
        for name in tools:
            entry = {"runs": len(runs[name])}
            if runs[name]:
                entry["median_ms"] = statistics.median(runs[name]) * 1e3
                entry["max_rss_kib"] = statistics.median(rss[name])
            if name in failed:
                entry["failed"] = failed[name]
            results[label][name] = entry
        log(label, ", ".join(f"{n} {results[label][n].get('median_ms', float('nan')):.1f} ms"
                             f" x{results[label][n]['runs']}" for n in tools))
    return results


def fidelity_results(build, files):
    tools = whole_process_tools(build)
    tools = {n: t for n, t in tools.items() if n not in ("floor", "durable_floor", "start_only")}
    launcher = os.path.join(build, "spawn_measured")
    defaults = lambda f: [PYTHON, os.path.join(HERE, "configparser_peer.py"), "--defaults", f]
    tools["configparser_defaults"] = defaults
    work = os.path.join(build, "data", "work_fidelity.cfg")
    err_path = os.path.join(build, "data", "fidelity_stderr.txt")
    out = {}
    for label in ("fsx15KB_indented", "fsx15KB"):
        original = open(files[label]["path"], "rb").read()
        out[label] = {}
        for name, argv in tools.items():
            with open(work, "wb") as f:
                f.write(original)
            _, code, _ = spawn(launcher, argv(work), err_path)
            rewritten = open(work, "rb").read()
            entry = fidelity.check(original, rewritten)
            entry["exit"] = code
            if code != 0:
                lines = [line.strip() for line in open(err_path, errors="replace").read().splitlines()
                         if line.strip()]
                if not lines:
                    entry["error"] = f"exit {code}"
                else:
                    # A Python traceback ends with the error; crudini prints it first.
                    line = lines[-1] if lines[0].startswith("Traceback") else lines[0]
                    entry["error"] = line.replace(work, "FILE")[:100]
            entry["unchanged"] = rewritten == original
            out[label][name] = entry
    return out


def package_version(name):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True,
                              text=True).stdout.strip() or None
    except OSError:
        return None


def machine(build, bench_context):
    cpu = platform.processor()
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = None
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemTotal"):
                mem = round(int(line.split()[1]) / 1024 / 1024, 1)
    except OSError:
        pass
    fs = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "-T", os.path.join(build, "data")],
                        capture_output=True, text=True).stdout.strip()
    gxx = subprocess.run(["g++", "--version"], capture_output=True, text=True).stdout.splitlines()
    return {
        "cpu": cpu,
        "cores": os.cpu_count(),
        "memory_gib": mem,
        "kernel": platform.release(),
        "os": platform.freedesktop_os_release().get("PRETTY_NAME", "") if hasattr(
            platform, "freedesktop_os_release") else "",
        "filesystem": fs,
        "compiler": gxx[0] if gxx else "",
        "load_average_start": None,
        "cpu_scaling": bench_context.get("cpu_scaling_enabled"),
        "packages": {p: package_version(p) for p in (
            "libbenchmark-dev", "crudini", "libsimpleini-dev", "libinih-dev", "python3")},
    }


def exponent(t1, t2, s1, s2):
    if not t1 or not t2:
        return None
    return math.log(t2 / t1) / math.log(s2 / s1)


def durable_ratio(row):
    """Our whole process over the durable floor's, from one size's row."""
    ours, floor = row["ours"].get("median_ms"), row["durable_floor"].get("median_ms")
    return ours / floor if ours and floor else None


def targets(results):
    g = results["gauges"]
    ini = results["ini_in_process"]
    wp = results["whole_process"]
    files = results["files"]
    rows = []

    def ratio(a, b):
        return g[a]["cpu_ns"] / g[b]["cpu_ns"]

    for case in ("idle", "levels_written", "levels_changing", "all_code_1", "all_code_2", "all_code_3"):
        r = ratio(f"sound_update/{case}", f"sound_baseline/{case}")
        rows.append((f"sound update ({case}) / bare calls", r, "<= 1.3", r <= 1.3))
        a = g[f"sound_update/{case}"]["allocs_per_call"]
        rows.append((f"sound update ({case}) allocations", a, "0", a == 0))
    for ours, base, what in (("payload_transfer/stations", "payload_baseline/stations", "payload"),
                             ("fuel_transfer/tanks", "fuel_baseline/tanks", "fuel")):
        r = ratio(ours, base)
        rows.append((f"{what} transfer / bare calls", r, "<= 1.3", r <= 1.3))
        a = g[ours]["allocs_per_call"]
        rows.append((f"{what} transfer allocations", a, "0", a == 0))

    e = exponent(ini["ours"]["1MB"]["real_us"], ini["ours"]["10MB"]["real_us"],
                 files["1MB"]["bytes"], files["10MB"]["bytes"])
    rows.append(("rewrite growth exponent 1 MB -> 10 MB", e, "<= 1.1", e is not None and e <= 1.1))
    peak = ini["ours"]["10MB"]["peak_heap_per_file_byte"]
    rows.append(("rewrite peak heap / file size (10 MB)", peak, "<= 3.5", peak <= 3.5))
    rss = wp["10MB"]["ours"].get("max_rss_kib")
    if rss:
        x = rss * 1024 / files["10MB"]["bytes"]
        rows.append(("rewrite peak RSS / file size (10 MB, whole process)", x, "<= 3.5", x <= 3.5))
    w = exponent(wp["1MB"]["ours"].get("median_ms"), wp["10MB"]["ours"].get("median_ms"),
                 files["1MB"]["bytes"], files["10MB"]["bytes"])
    rows.append(("whole-process growth exponent 1 MB -> 10 MB", w, "<= 1.1", w is not None and w <= 1.1))
    wine = results.get("whole_process_wine") or {}
    for label, most in (("fsx15KB", 1.15), ("1MB", 1.5), ("10MB", 2.5)):
        if label in wine:
            d = durable_ratio(wine[label])
            rows.append((f"ours / durable floor, whole process under Wine ({label})", d, f"<= {most}",
                         d is not None and d <= most))
    # Like with like: both flushed to disk, and neither.
    for label, _ in SIZES:
        s = ini["simpleini_with_flush"][label]["real_us"] / ini["ours"][label]["real_us"]
        rows.append((f"SimpleIni load+save+flush / ours ({label})", s, "> 1", s > 1))
        s = ini["simpleini"][label]["real_us"] / ini["ours_without_flush"][label]["real_us"]
        rows.append((f"SimpleIni load+save / ours without flush ({label})", s, "> 1", s > 1))
    real = wp[REAL[0]]
    if real["ours"].get("median_ms") and real["crudini"].get("median_ms"):
        c = real["crudini"]["median_ms"] / real["ours"]["median_ms"]
        rows.append(("crudini / ours, whole process (15 KB)", c, ">= 20", c >= 20))
    return [{"measure": m, "figure": v, "target": t, "met": bool(ok)} for m, v, t, ok in rows]


def fmt(x, digits=2):
    if x is None:
        return "-"
    if isinstance(x, bool):
        return "yes" if x else "no"
    if abs(x) >= 100:
        return f"{x:.0f}"
    return f"{x:.{digits}f}"


def markdown(results):
    g = results["gauges"]
    ini = results["ini_in_process"]
    wp = results["whole_process"]
    files = results["files"]
    out = []

    out.append("### Gauges: one call against no-op stand-ins (CPU time, median)\n")
    out.append("| case | ours (ns) | bare calls (ns) | ratio | allocations per call |")
    out.append("|---|---:|---:|---:|---:|")
    pairs = [(f"sound update, {c.replace('_', ' ')}", f"sound_update/{c}", f"sound_baseline/{c}")
             for c in ("idle", "levels_written", "levels_changing", "all_code_1", "all_code_2", "all_code_3")]
    pairs += [("payload transfer (80 calls)", "payload_transfer/stations", "payload_baseline/stations"),
              ("fuel transfer (22 calls)", "fuel_transfer/tanks", "fuel_baseline/tanks")]
    for title, ours, base in pairs:
        out.append(f"| {title} | {fmt(g[ours]['cpu_ns'], 0)} | {fmt(g[base]['cpu_ns'], 0)} | "
                   f"{fmt(g[ours]['cpu_ns'] / g[base]['cpu_ns'])} | {fmt(g[ours]['allocs_per_call'], 0)} |")

    out.append("\n### INI rewrite in process (open + read + write + save; wall time, median)\n")
    out.append("| file | bytes | ours (ms) | ms per MB | growth exponent | ours / floor | "
               "ours / floor in place | ours / durable floor | ours without flush (ms) | "
               "SimpleIni + flush / ours | SimpleIni / ours without flush | inih parse only / ours | "
               "peak heap / file |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    prev = None
    for label, _ in SIZES:
        o = ini["ours"][label]["real_us"] / 1e3
        size = files[label]["bytes"]
        e = exponent(prev[0], o, prev[1], size) if prev else None
        prev = (o, size)
        out.append(
            f"| {label} | {size} | {fmt(o, 3)} | {fmt(o / (size / MB))} | {fmt(e)} | "
            f"{fmt(o / (ini['floor'][label]['real_us'] / 1e3))} | "
            f"{fmt(o / (ini['floor_in_place'][label]['real_us'] / 1e3))} | "
            f"{fmt(o / (ini['floor_durable'][label]['real_us'] / 1e3))} | "
            f"{fmt(ini['ours_without_flush'][label]['real_us'] / 1e3, 3)} | "
            f"{fmt(ini['simpleini_with_flush'][label]['real_us'] / 1e3 / o)} | "
            f"{fmt(ini['simpleini'][label]['real_us'] / ini['ours_without_flush'][label]['real_us'])} | "
            f"{fmt(ini['inih_parse_only'][label]['real_us'] / 1e3 / o)} | "
            f"{fmt(ini['ours'][label]['peak_heap_per_file_byte'])} |")

    out.append("\n### Whole processes (wall time, median; ratio to ours in brackets)\n")
    names = ["ours", "floor", "durable_floor", "simpleini", "configparser", "crudini", "start_only"]
    out.append("| file | " + " | ".join(names) + " | ours / durable floor | "
               "peak RSS, ours / floor / durable floor (MiB) |")
    out.append("|---|" + "---:|" * (len(names) + 2))
    for label in [REAL[0]] + [label for label, _ in SIZES]:
        row = wp[label]
        base = row["ours"].get("median_ms")
        cells = []
        for n in names:
            m = row[n].get("median_ms")
            if m is None:
                cells.append("failed")
                continue
            runs = row[n]["runs"]
            cell = f"{fmt(m)} ms"
            if n != "ours" and base:
                cell += f" ({fmt(m / base)}x)"
            if runs < 3:
                cell += f" [{runs} run{'s' if runs > 1 else ''}]"
            cells.append(cell)
        rss = [row[n].get("max_rss_kib") for n in ("ours", "floor", "durable_floor")]
        rss = " / ".join(fmt(r / 1024 if r else None, 1) for r in rss)
        out.append(f"| {label} | " + " | ".join(cells) + f" | {fmt(durable_ratio(row))} | {rss} |")

    wine = results.get("whole_process_wine") or {}
    if wine:
        out.append("\n### Whole processes under Wine (wall time, median; ratio to ours in brackets)\n")
        names = ["ours", "durable_floor", "start_only"]
        out.append("| file | " + " | ".join(names) + " | ours / durable floor | runs each |")
        out.append("|---|" + "---:|" * (len(names) + 2))
        for label in WINE_LABELS:
            row = wine[label]
            base = row["ours"].get("median_ms")
            cells = []
            for n in names:
                m = row[n].get("median_ms")
                cells.append("failed" if m is None else
                             f"{fmt(m)} ms" + (f" ({fmt(m / base)}x)" if n != "ours" and base else ""))
            runs = min(row[n]["runs"] for n in names)
            out.append(f"| {label} | " + " | ".join(cells) + f" | {fmt(durable_ratio(row))} | {runs} |")

    out.append("\n### What each rewrite keeps of the real-world file (15 KB)\n")
    out.append("| file | tool | done | comments | entries in order | entries anywhere | "
               "ignoring name case | order | lines byte for byte | CR LF |")
    out.append("|---|---|---|---:|---:|---:|---:|---|---:|---|")
    for label, title in (("fsx15KB_indented", "with indented entries"),
                         ("fsx15KB", "flush left")):
        for name, r in results["fidelity"][label].items():
            done = "yes" if r["target"] else ("refused: " + r.get("error", "")) if r["exit"] else "no"
            out.append(f"| {title} | {name} | {done} | {r['comments'][0]}/{r['comments'][1]} | "
                       f"{r['entries'][0]}/{r['entries'][1]} | {r['anywhere'][0]}/{r['anywhere'][1]} | "
                       f"{r['any_case'][0]}/{r['any_case'][1]} | {fmt(r['order'])} | "
                       f"{r['raw_lines'][0]}/{r['raw_lines'][1]} | {fmt(r['crlf'])} |")

    out.append("\n### Targets\n")
    out.append("| measure | figure | target | met |")
    out.append("|---|---:|---|---|")
    for t in results["targets"]:
        out.append(f"| {t['measure']} | {fmt(t['figure'])} | {t['target']} | {fmt(t['met'])} |")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        sys.exit(2)
    build = os.path.abspath(sys.argv[1])
    out_dir = os.path.abspath(sys.argv[2])
    win32_build = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    os.makedirs(out_dir, exist_ok=True)
    started = time.time()
    load_start = os.getloadavg()[0]

    log("generating configuration files")
    files = generate(os.path.join(build, "data"))
    log("gauge updates")
    gauge_context, gauges = gauge_results(build)
    log("INI rewrites in process")
    _, ini = ini_results(build, files)
    log("whole processes")
    wp = whole_process(build, files, [REAL[0]] + [label for label, _ in SIZES])
    wine = {}
    if win32_build:
        log("whole processes under Wine")
        wine = wine_whole_process(build, files, win32_build)
    log("fidelity")
    fid = fidelity_results(build, files)

    results = {
        "machine": machine(build, gauge_context),
        "files": {k: {"bytes": v["bytes"]} for k, v in files.items()},
        "gauges": gauges,
        "ini_in_process": ini,
        "whole_process": wp,
        "whole_process_wine": wine,
        "fidelity": fid,
    }
    results["machine"]["load_average_start"] = load_start
    results["machine"]["load_average_end"] = os.getloadavg()[0]
    results["targets"] = targets(results)
    results["duration_s"] = round(time.time() - started, 1)

    with open(os.path.join(out_dir, "results.json"), "w") as f:
        json.dump(results, f, indent=1)
    table = markdown(results)
    with open(os.path.join(out_dir, "results.md"), "w") as f:
        f.write(table)
    plot_results.plot(results, os.path.join(out_dir, "time_vs_size.png"))
    print()
    print(table)
    log(f"done in {results['duration_s']} s; results in {out_dir}")


if __name__ == "__main__":
    main()
