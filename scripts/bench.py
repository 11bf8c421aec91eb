#!/usr/bin/env python3
"""Runs every benchmark program and writes the benchmark table of BENCHMARKS.md from the results.

Each program under build/release/bench (built by `cmake --build build/release --target
benchmarks`) runs pinned to one core with Google Benchmark's JSON output into a results folder;
the table is then written from those files, into BENCHMARKS.md between its two marker lines (the
rest of the file is kept) and to standard output, every row from the one template below: what is
measured, the target, the median CPU time of the repetitions (or the figure the row names) and,
where a row sets our code beside a peer, both figures from the same iterations. The line above the
table gives the command, the machine's cores, the load average before and after and the date.

  scripts/bench.py --core 7                     run everything, then write the table
  scripts/bench.py --core 7 --only Armature     run only the programs whose name matches
  scripts/bench.py --table build/release/bench-results
                                                write the table again from saved results
  scripts/bench.py --output PATH ...            write the table into PATH (a file with the markers)

--min-time and --repetitions go to every program (a program's own MinTime still wins); the figure
of a row is the median of the repetitions, and the spread is shown where the slowest repetition
is more than a fifth slower than the fastest. Programs that need a display run under xvfb-run.
Every table names the compiler and build it measured and the machine's load.

Two builds side by side (another commit, another compiler), in turn on the same core, so that the
machine's load falls on both alike; nothing is written into BENCHMARKS.md, the table goes to
standard output:

  scripts/bench.py --core 7 --beside ../old/build/release --only HeadlessBattle --rounds 7
                                                each matching program of both builds, one repetition a
                                                round, the builds' order swapped every round; the
                                                median of each build's rounds and their ratio
  scripts/bench.py --core 7 --beside ../old/build/release --program --rounds 7
                                                the program itself (app/vandrel): the sample battle's
                                                own figures, the whole process's CPU time, the same
                                                battle stopped after its first step (what the process
                                                costs beside the battle) and `vandrel --version`
"""
import argparse
import datetime
import glob
import json
import os
import re
import shlex
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NEEDS_DISPLAY = {"bench_engine_renderer_WindowedFrame", "bench_app_WindowedStartMenu"}
# On one core Mesa's software rasteriser starts no threads of its own and rasterises on the calling
# thread. These benchmarks, whose targets are about the main thread's share of a frame, run a second
# time with the rasteriser's threads as on the whole machine (all on the pinned core); their figures
# from that run go by the benchmark's name with "+threads".
THREADED = {"bench_app_BattleScreen": "BM_BattleFrame"}
NS, US, MS, S = 1e-9, 1e-6, 1e-3, 1.0
# The tiled battles' benchmark names, by tiles across and down (the current computer).
TILED = "BM_TiledBattle/across:%d/down:%d/earlier:0"
EARLIER = "BM_TiledBattle/across:%d/down:%d/earlier:1"


def tiled_figures(bench):
    """A tiled battle's worst side-turn, the computer's share of the battle and the battle's time."""
    return [Counter(bench, "worstSideTurn_ms", " ms", label="worst side-turn"),
            Counter(bench, "thinkingPercent", " % of the battle", label="thinking"),
            T(bench, clock="real", label="the battle")]


# ---- Figures: what a row reads from the results -------------------------------------------------

def fmt_number(value):
    """Three significant figures at most, thousands grouped."""
    if value == int(value) and value < 1000:
        return str(int(value))
    if value >= 1000:
        return f"{value:,.0f}"
    if value >= 100:
        return f"{value:.0f}"
    if value >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}" if value >= 1 else f"{value:.2g}"


def percent(share):
    return f"{share * 100:.0f} %" if share >= 0.01 else f"{fmt_number(share * 100)} %"


def fmt_time(seconds):
    for unit, scale in (("s", S), ("ms", MS), ("µs", US)):
        if seconds >= scale:
            return f"{fmt_number(seconds / scale)} {unit}"
    return f"{fmt_number(seconds / NS)} ns"


class Time:
    """A benchmark's time: CPU of its thread by default, or the wall clock."""

    def __init__(self, bench, clock="cpu", label=None, wall_too=False, cpu_too=True):
        self.bench, self.clock, self.label, self.wall_too, self.cpu_too = bench, clock, label, wall_too, cpu_too

    def value(self, results):
        return results.seconds(self.bench, self.clock)

    def text(self, results):
        text = fmt_time(self.value(results)) + results.spread(self.bench, self.clock)
        if self.clock == "real":
            text += " wall" + (", " + fmt_time(results.seconds(self.bench, "cpu")) + " CPU" if self.cpu_too else "")
        elif self.wall_too:
            text += " CPU, " + fmt_time(results.seconds(self.bench, "real")) + " wall"
        return (self.label + " " if self.label else "") + text


class Counter:
    """A counter the benchmark reports, with the words that follow its number."""

    def __init__(self, bench, name, words, label=None, scale=1.0):
        self.bench, self.name, self.words, self.label, self.scale = bench, name, words, label, scale

    def value(self, results):
        return results.counter(self.bench, self.name) * self.scale

    def text(self, results):
        value = self.value(results)
        if self.words.startswith(" B/s"):
            prefix, scale = next((p, x) for p, x in (("G", 1e9), ("M", 1e6), ("k", 1e3), ("", 1.0)) if value >= x)
            return (self.label + " " if self.label else "") + f"{fmt_number(value / scale)} {prefix}{self.words[1:]}"
        return (self.label + " " if self.label else "") + fmt_number(value) + self.words


class Beside:
    """Our side against a peer run in turn in the same iterations (bench/support/SideBySide.h)."""

    def __init__(self, bench, ours, peer, peer_words, label=None):
        self.bench, self.ours, self.peer, self.peer_words, self.label = bench, ours, peer, peer_words, label

    def times(self, results):
        return (results.counter(self.bench, self.ours + "_ms") * MS,
                results.counter(self.bench, self.peer + "_ms") * MS)

    def ratio(self, results):
        ours, peer = self.times(results)
        return ours / peer

    def value(self, results):
        return self.times(results)[0]

    def text(self, results):
        ours, peer = self.times(results)
        return ((self.label + " " if self.label else "") +
                f"{fmt_time(ours)} against {self.peer_words} {fmt_time(peer)} ({self.ratio(results):.2f} ×)")


class CounterRatio:
    """One counter of a benchmark over the same counter of another (the larger battle over the
    smaller, say)."""

    def __init__(self, bench, base, name, words, label=None):
        self.bench, self.base, self.name, self.words, self.label = bench, base, name, words, label

    def ratio(self, results):
        return results.counter(self.bench, self.name) / results.counter(self.base, self.name)

    def value(self, results):
        return self.ratio(results)

    def text(self, results):
        return ((self.label + " " if self.label else "") +
                f"{fmt_number(results.counter(self.bench, self.name))}{self.words} against "
                f"{fmt_number(results.counter(self.base, self.name))}{self.words} ({self.ratio(results):.2f} ×)")


class TimesGameTime:
    """The whole battle's speed against game time (60 steps a second), by the wall clock and CPU."""

    def __init__(self, bench):
        self.bench = bench

    def speed(self, results, clock):
        steps = results.counter(self.bench, "stepsPerBattle")
        return steps / 60.0 / results.seconds(self.bench, clock)

    def value(self, results):
        return self.speed(results, "real")

    def text(self, results):
        return (f"{fmt_number(self.value(results))} × game time: {fmt_time(results.seconds(self.bench, 'real'))} "
                f"wall a battle ({fmt_number(self.speed(results, 'cpu'))} × by its CPU time, "
                f"{fmt_time(results.seconds(self.bench, 'cpu'))})")


class Family:
    """Benchmarks registered under one prefix, judged each; the slowest few and the fastest shown."""

    def __init__(self, prefix, counter, words, exclude=(), shown=3):
        self.prefix, self.counter, self.words, self.exclude, self.shown = prefix, counter, words, exclude, shown

    def members(self, results):
        names = [n for n in results.names() if n.startswith(self.prefix) and n not in self.exclude]
        return sorted(names, key=lambda n: results.counter(n, self.counter))

    def value(self, results):
        return results.counter(self.members(results)[0], self.counter)

    def text(self, results):
        members = self.members(results)
        name = lambda n: n[len(self.prefix):].replace("_", " ")
        slowest = ", ".join(f"{name(n)} {fmt_number(results.counter(n, self.counter))}"
                            for n in members[:self.shown])
        fastest = members[-1]
        return (f"{len(members)} types; slowest: {slowest}; fastest: {name(fastest)} "
                f"{fmt_number(results.counter(fastest, self.counter))}{self.words}")


# ---- Targets: what a row's figures are held to --------------------------------------------------

class AtMost:
    def __init__(self, limit, text):
        self.limit, self.text = limit, text

    def judge(self, figures, results):
        worst = max(figures, key=lambda f: f.value(results))
        share = worst.value(results) / self.limit
        if share <= 1:
            return f"met ({percent(share)} of the limit)"
        return f"NOT met ({fmt_number(share)} × the limit)"


class AtLeast:
    def __init__(self, least, text):
        self.least, self.text = least, text

    def judge(self, figures, results):
        worst = min(figures, key=lambda f: f.value(results))
        times = worst.value(results) / self.least
        if times >= 1:
            return f"met ({fmt_number(times)} × the minimum)"
        return f"NOT met ({percent(times)} of the minimum)"


class RatioAtMost:
    def __init__(self, limit, text):
        self.limit, self.text = limit, text

    def judge(self, figures, results):
        worst = max(figures, key=lambda f: f.ratio(results))
        ratio = worst.ratio(results)
        if ratio <= self.limit:
            return f"met ({ratio:.2f} ×)"
        return f"NOT met ({ratio:.2f} ×, {fmt_number(ratio / self.limit)} × the limit)"


class NoneAtAll:
    def __init__(self, what):
        self.what, self.text = what, ""

    def judge(self, figures, results):
        return f"met (no {self.what})" if all(f.value(results) == 0 for f in figures) else f"NOT met ({self.what})"


class Several:
    """A target of its own for each figure of a row."""

    def __init__(self, text, *targets):
        self.text, self.targets = text, targets

    def judge(self, figures, results):
        return "; ".join((f.label + ": " if len(self.targets) > 1 and getattr(f, "label", None) else "") +
                         t.judge([f], results) for f, t in zip(figures, self.targets) if t)


class Argued:
    """A limit set from what a person or a mod needs (a frame's budget, a wait a person notices, how
    often the work happens) rather than from a peer or a round figure; the reasoning goes into the
    row's target column beside the limit, so whoever reads the figure reads why it is enough."""

    def __init__(self, target, why):
        self.target, self.why = target, why
        self.text = f"{target.text}, argued: {why}"

    def judge(self, figures, results):
        return self.target.judge(figures, results).replace("the limit", "the argued limit")


def at_most(amount, unit, note=""):
    return AtMost(amount * unit, f"≤ {amount:g} {dict(((NS, 'ns'), (US, 'µs'), (MS, 'ms'), (S, 's')))[unit]}{note}")


class Row:
    def __init__(self, program, figures, what, target=None, names=None):
        self.program, self.figures, self.what, self.target = program, figures, what, target
        self.names = names

    def binary(self):
        return "bench_" + self.program.replace("/", "_")

    def benches(self):
        seen = []
        for f in self.figures:
            name = getattr(f, "bench", None) or getattr(f, "prefix", "") + "<type>"
            for each in [name] + ([f.base] if getattr(f, "base", None) else []):
                if each not in seen:
                    seen.append(each)
        return seen

    def render(self, results):
        names = self.names or " / ".join(self.benches())
        head = f"`{self.binary()}` {names}"
        first = results.program(self.binary())
        if first is None:
            return f"| {head} ({self.what}) | {self.target.text if self.target else 'none'} | not run | |"
        try:
            what = re.sub(r"\{([^{}@]+)(?:@([^{}]+))?\}",
                          lambda m: fmt_number(first.counter(m.group(2) or self.benches()[0], m.group(1))),
                          self.what)
            measured = " / ".join(f.text(first) for f in self.figures)
            verdict = self.target.judge(self.figures, first) if self.target else ""
        except KeyError as missing:
            return f"| {head} ({self.what}) | {self.target.text if self.target else 'none'} | missing {missing} | |"
        return f"| {head} ({what}) | {self.target.text if self.target else 'none'} | {measured} | {verdict} |"


# ---- The table ----------------------------------------------------------------------------------
# Descriptions say what is measured; {name} is that counter of the row's first benchmark as
# measured ({name@BM_Other} another benchmark's), so the counts they quote stay true.

T = Time
JSON_READ = Argued(at_most(50, MS), "JSON is read as a mod, a scenario or a saved game loads; the sample mod's "
                   "largest file is 17 KB, and these 10 MB, a saved game far beyond any the sample makes, stay "
                   "within half the ~100 ms wait a person notices. The like-for-like figure, what the handler stack "
                   "costs, is the one beside the consuming handler parsing in place")
ROWS = [
    # engine/base
    Row("engine/base/Director", [T("BM_MainLoopEmptySceneWithoutRenderer")],
        "one `mainLoop` of an empty scene on a 1024 × 768 headless view, the director's own work (no "
        "render services installed)", at_most(5, US)),
    Row("engine/base/Director", [T("BM_MainLoopEmptyScene")],
        "one `mainLoop` of an empty scene on a 1024 × 768 headless view, cleared and presented through "
        "the installed render services"),
    Row("engine/base/Scheduler", [T("BM_UpdateThousandTargetsAndTimers")],
        "1,000 per-frame targets and 1,000 timers, one update", at_most(50, US)),
    Row("engine/base/Scheduler", [T("BM_ScheduleAndUnscheduleThousandTargets")],
        "1,000 targets scheduled and unscheduled", at_most(1, MS)),
    Row("engine/base/AutoreleasePool", [T("BM_DrainTenThousandObjects")], "10,000 objects released by one drain",
        at_most(200, US)),
    Row("engine/base/Mat4", [T("BM_Mat4Multiply")], "`Mat4` × `Mat4`", at_most(8, NS)),
    Row("engine/base/Mat4", [T("BM_Mat4TransformPoint")], "`Vec3` by `Mat4`", at_most(3, NS)),
    Row("engine/base/StringUtils",
        [Counter("BM_UTF8ToUTF32Ascii", "bytes_per_second", " B/s"),
         Counter("BM_UTF8ToUTF32Mixed", "bytes_per_second", " B/s")],
        "UTF-8 to UTF-32, ASCII text and mixed text", AtLeast(500e6, "≥ 500 MB/s")),
    Row("engine/base/Base64", [Counter("BM_Base64Decode", "bytes_per_second", " B/s")], "decoding",
        AtLeast(500e6, "≥ 500 MB/s")),
    Row("engine/base/Base64", [Counter("BM_Base64Encode", "bytes_per_second", " B/s")], "encoding"),
    Row("engine/base/ATCDecode",
        [T("BM_ATCDecode2048RGB"), T("BM_ATCDecode2048ExplicitAlpha"), T("BM_ATCDecode2048InterpolatedAlpha")],
        "2048 × 2048 ATC: RGB, explicit alpha, interpolated alpha", at_most(20, MS, " each")),
    Row("engine/base/NodeTree", [T("BM_VisitUnchangedTree")], "10,000 nodes, nothing changed", at_most(300, US)),
    Row("engine/base/NodeTree", [T("BM_VisitAfterRootMoved")], "10,000 nodes, all matrices recomputed",
        at_most(1.5, MS)),
    Row("engine/base/NodeTree", [T("BM_AddThenRemoveChildrenLastFirst"), T("BM_AddThenRemoveAllChildren")],
        "10,000 children added to a running parent and removed, newest first / all at once", at_most(5, MS)),
    Row("engine/base/NodeTree", [T("BM_AddThenRemoveChildrenFirstFirst")],
        "the same, oldest removed first: each removal shifts the list"),
    Row("engine/base/ActionManager",
        [T("BM_ActionManagerUpdate"), Counter("BM_ActionManagerUpdate", "allocs_per_frame", " allocations a frame")],
        "5,000 nodes × 2 running actions, one frame",
        Several("≤ 500 µs, no allocation per frame", at_most(500, US), NoneAtAll("allocation"))),
    Row("engine/base/EventDispatcher", [T("BM_DispatchTouchThrough500Listeners")],
        "one touch, 500 node listeners", at_most(50, US)),
    Row("engine/base/EventDispatcher", [T("BM_DispatchCustomEventThrough500Listeners")],
        "one custom event, 500 listeners"),
    # engine/platform
    Row("engine/platform/PropertyList", [Beside("BM_ValuesBesidePugixml", "parser", "pugixml", "pugixml")],
        "our XML parser with an empty handler beside `xml_document::load_buffer`, 5 MB property list, same "
        "text, warm memory for both", RatioAtMost(1.0, "≤ pugixml"), names='BM_ValuesBesidePugixml "parser"'),
    Row("engine/platform/PropertyList", [Beside("BM_ValuesBesidePugixml", "values", "pugixml", "pugixml")],
        "`getValueMapFromData`: the same text into a `ValueMap`, beside pugixml's parse",
        Argued(at_most(50, MS), "property lists are read as a sprite sheet or a particle file loads, about 4 ms a "
               "megabyte here; the sample's sheet lists are about 24 KB (0.1 ms) and a 500-frame sheet's 200 KB, and "
               "even this 5 MB list "
               "stays within half the ~100 ms wait a person notices as a screen opens. Beside pugixml's parse the "
               "cost is a `ValueMap`'s heap object per value, which its callers own one by one"),
        names='BM_ValuesBesidePugixml "values"'),
    Row("engine/platform/Inflate", [Beside("BM_InflateBesideUncompress", "inflate", "uncompress", "`uncompress`")],
        "`inflateWithHint` (size unknown) beside zlib's `uncompress` into an unzeroed buffer of the known size, "
        "50 MB, warm memory for both", RatioAtMost(1.1, "≤ 1.1 × `uncompress`")),
    Row("engine/platform/PropertyList", [T("BM_OurXmlParser"), T("BM_PugixmlParse"), T("BM_PropertyListToValues")],
        "each of those alone, one at a time: our parser, pugixml's parse, the text into a `ValueMap`"),
    Row("engine/platform/Inflate", [T("BM_InflateWithHint/-1"), T("BM_InflateWithHint/52428800"),
                                    T("BM_ZlibUncompress")],
        "each alone: `inflateWithHint` with the size unknown, with the size given, and `uncompress`"),
    Row("engine/platform/FullPathCache", [T("BM_FullPathCacheHit")], "a full path found in the cache",
        at_most(100, NS)),
    Row("engine/platform/DeviceText", [T("BM_RenderFortyCharacterLine")],
        "40 characters of system-font text at 24 px into a bitmap", at_most(1, MS)),
    Row("engine/platform/DesktopInput", [T("BM_Translate1000QueuedEvents")],
        "1,000 queued SDL events, moves, clicks, wheel turns, keys and typed characters, read by the window's "
        "translator and posted as touches, mouse, key and \"iOSKeyboard\" events to a launched view's dispatcher "
        "with a listener of each kind; queueing left out",
        Argued(at_most(1, MS), "a frame reads the events that came since the one before: a 1,000 Hz mouse gives "
               "about 17 a 60 Hz frame (about 5 µs here), and even 1,000 at once, a second's worth after a stalled "
               "frame, take a sixteenth of one frame")),
    # engine/renderer
    Row("engine/renderer/RendererSprites", [T("BM_Render10000Sprites")],
        "10,000 quad commands, one texture and program state, 2048 × 1536 target: queue, sort, batch, copy and "
        "transform vertices, issue the draws ({batches} draw call); frame end and rasterising excluded",
        at_most(4, MS)),
    Row("engine/renderer/PixelConversion", [T("BM_ConvertRGBA8ToRGBA4_2048")], "2048 × 2048 RGBA8 to RGBA4",
        at_most(4, MS)),
    Row("engine/renderer/EtcDecode", [T("BM_EtcDecode2048ETC1")],
        "2048 × 2048 ETC1, individual and differential blocks", at_most(20, MS)),
    Row("engine/renderer/AstcDecode", [T("BM_AstcDecode2048x4x4Pool", "real", cpu_too=False)],
        "2048 × 2048 ASTC 4 × 4 by a pool of {workers} workers, all on the one core here",
        Argued(at_most(200, MS), "an ASTC texture is decoded once, as it loads, on a desktop whose GPU cannot "
               "sample it; on one core the pool cannot beat one decoder (libastcenc alone takes about 160 ms for "
               "this image), so the limit is one load-screen pause for the largest atlas a mod ships; on eight free "
               "cores the workers divide it, to about 20 ms")),
    Row("engine/renderer/AstcDecode",
        [T("BM_AstcDecode2048x4x4OneWorker", "real", cpu_too=False), T("BM_AstcencWholeImageOneThread", "real")],
        "the same by one pool worker / by libastcenc alone, one call for the whole image on one thread"),
    Row("engine/renderer/WindowedFrame", [T("BM_WindowedFrame1024x768", "real")],
        "one director frame of the renderer's check scene in a 1024 × 768 window under Xvfb, llvmpipe: "
        "drawing, the copy into the window and the swap", at_most(16, MS)),
    # engine/2d
    Row("engine/2d/SpriteSheets", [T("BM_VisitTenThousandSheetSprites")],
        "10,000 unchanged sprites of one packed sheet under one node: the visit and the queueing of their quad "
        "commands; rendering left out", at_most(1.5, MS)),
    Row("engine/2d/SpriteSheets", [T("BM_LoadSheetOf500Frames")],
        "a packed plist sheet of {frames} frames into the frame cache, its texture already made: file read, "
        "property-list parse, frames", at_most(5, MS)),
    Row("engine/2d/Labels", [T("BM_SetStringFortyCachedCharacters")],
        "a TrueType label, DejaVu Sans 24 px, alternating two 40-character texts whose glyphs the atlas holds: "
        "layout and letter placement", at_most(20, US)),
    Row("engine/2d/Labels", [T("BM_NewFontSizeFillsItsAtlas")],
        "a TrueType size not used before, 10 to 40 px in turn: FreeType face, new atlas, the 95 printable ASCII "
        "characters rendered and uploaded; the purge between iterations not timed", at_most(2, MS)),
    # engine/3d
    Row("engine/3d/ModelLoading", [T("BM_LoadM3b200kVerticesInFourMeshes")],
        "a \".m3b\" of 200,000 vertices, position, normal and texture coordinate, in four meshes of one part each, "
        "about 300,000 indices: the file read, its reference table, then `loadMeshes`, every index checked; warm "
        "memory", at_most(4, MS)),
    Row("engine/3d/ModelLoading", [Beside("BM_LoadM3tBesideRapidJsonInSituParse", "m3t", "rapidjson", "RapidJSON")],
        "the same model as a 17 MB \".m3t\": load and `loadMeshes`, beside RapidJSON's own in-place parse of the "
        "same file read the same way", RatioAtMost(1.5, "≤ 1.5 × RapidJSON")),
    Row("engine/3d/ModelLoading",
        [Beside("BM_LoadObj100kTrianglesBesideTinyObjLoader", "import", "tinyobjloader", "tinyobjloader")],
        "an OBJ of 100,000 triangles in four shapes with two materials: the import, which reads the file and its "
        "\".mtl\" through the file utilities and re-indexes each shape, beside tinyobjloader's own load of the file",
        RatioAtMost(1.5, "≤ 1.5 × tinyobjloader")),
    Row("engine/3d/MeshScene", [T("BM_Frame100SkinnedNodesOfOneCachedModel")],
        "100 mesh nodes of one cached model, a strip skinned to 30 bones, under a directional, a point, a spot and "
        "an ambient light, through a perspective camera on a 1024 × 768 view: bone matrices, palettes, light "
        "uniforms and 100 mesh commands queued, sorted and issued; the frame's commit and present, where the "
        "device rasterises, left out",
        Argued(at_most(4, MS), "a quarter of a 60 Hz frame for a hundred animated 3D figures at once, more than "
               "any screen of this game shows (its map and units are drawn in 2D); the rest of the frame is the "
               "map, the interface and the rasterising. In a profile (`callgrind`) most of the frame is the "
               "software driver's own work on each issued draw, skinning the vertices and copying the uniforms")),
    Row("engine/3d/MeshScene", [T("BM_CreateNodeOfCachedModel")],
        "`ax::MeshRenderer::create` of that cached model with a texture path: skeleton, skin, mesh, cloned program "
        "state and material, attribute binding, texture", at_most(30, US)),
    Row("engine/3d/MeshScene", [T("BM_FindBindingAmong10000")],
        "`ax::VertexAttribBinding::create` of an existing pair among {bindings} live bindings, filed by their "
        "(index data, program state) pair", at_most(1, US)),
    # engine/particle3d
    Row("engine/particle3d/ScriptCompile", [T("BM_Compile500LineScript")],
        "a particle script file of {lines} lines, ten techniques with a renderer, two emitters with random and "
        "curved attributes and an affector each, read, tokenized, parsed and converted by a fresh compiler each "
        "time", at_most(2, MS)),
    Row("engine/particle3d/SystemCreate", [T("BM_CreateSystemOfThreeTechniques")],
        "`FxParticleSystem3D::create` from a script and material compiled before: three techniques, each with a "
        "quota, a material, a renderer, an emitter with dynamic attributes and three affectors", at_most(200, US)),
    Row("engine/particle3d/TechniqueStep",
        [Counter("BM_TechniqueStepOf5000Particles", "particles_per_ms", " particles a millisecond"),
         Counter("BM_TechniqueStepOf5000Particles", "allocs_per_step", " allocations a step"),
         T("BM_TechniqueStepOf5000Particles", label="a step")],
        "one step of a technique holding {particles} live particles; the program counts every heap allocation",
        Several("≥ 20,000 particles a millisecond, no allocation during a step",
                AtLeast(20000, ""), NoneAtAll("allocation")), names="BM_TechniqueStepOf5000Particles"),
    Row("engine/particle3d/Affectors",
        [Family("BM_Affector/", "particles_per_ms", " particles a millisecond", exclude=("BM_Affector/ForceField",))],
        "each affector type over 10,000 particles: pre-update, every particle, post-update",
        AtLeast(20000, "≥ 20,000 particles a millisecond each")),
    Row("engine/particle3d/Affectors",
        [Counter("BM_Affector/ForceField", "particles_per_ms", " particles a millisecond")],
        "the force field over 10,000 particles: two octaves, six noise evaluations a particle",
        AtLeast(1000, "≥ 1,000 particles a millisecond")),
    Row("engine/particle3d/Observers",
        [Counter("BM_ThreeObserversOver10000Particles", "tests_per_ms", " tests a millisecond"),
         T("BM_ThreeObserversOver10000Particles", label="a step")],
        "time, position and velocity observers testing 10,000 particles a step",
        Several("≥ 50,000 tests a millisecond", AtLeast(50000, "")), names="BM_ThreeObserversOver10000Particles"),
    Row("engine/particle3d/ParticleRenders", [T("BM_Quads10000")],
        "10,000 live particles as camera-facing quads through a perspective camera into a 1024 × 768 headless "
        "target: vertices built and uploaded, the command queued; the frame's processing and end not timed",
        at_most(1, MS)),
    Row("engine/particle3d/ParticleRenders", [T("BM_Spheres200")], "200 spheres of 289 vertices", at_most(2, MS)),
    Row("engine/particle3d/ParticleRenders", [T("BM_Beams100Of20Elements")],
        "100 beams of 20 elements: the beams' update and their chain drawn", at_most(0.3, MS)),
    Row("engine/particle3d/ParticleRenders", [T("BM_RibbonTrails500")],
        "a technique of {particles} particles with ribbon trails: a step and a draw", at_most(0.5, MS)),
    Row("engine/particle3d/ParticleRenders", [T("BM_FiftyBattleEffects")],
        "25 musket smokes and 25 gun flashes from `data/particle3d`, replayed every two seconds: update and "
        "vertices of a frame", at_most(2, MS)),
    # engine/ui
    Row("engine/ui/Widgets", [T("BM_Layout200WidgetsAfterParentResize")],
        "a window resized, then its panel's layout component applied: 200 child widgets with layout components "
        "by fractions, edges and stretching re-placed and re-sized", at_most(0.5, MS)),
    Row("engine/ui/Widgets", [T("BM_HitTestThrough500Widgets")],
        "one touch began and ended through 500 touchable widgets in the running scene, the back one hit: every "
        "widget's listener is offered it",
        Argued(at_most(0.2, MS), "a touch is offered to the listeners as it begins and as it ends, once per tap or "
               "click; 0.2 ms is about 1 % of a 60 Hz frame, and the sample mod's busiest window, the battle map's "
               "overlay, has under a hundred touchable widgets, not 500")),
    Row("engine/ui/Widgets", [T("BM_VisitAndQueue300Widgets")],
        "a window of 100 panels with solid backgrounds, 100 image views and 100 plain widgets, nothing changed: "
        "visiting and queueing their draws, the render itself excluded", at_most(0.3, MS)),
    Row("engine/ui/ScrollAndText", [T("BM_RichText2000CharsIn40ElementsAtWidth400")],
        "a rich text of 40 elements of 50 characters, a quarter bold and a quarter links, DejaVu Sans 16, laid "
        "out again at width 400: labels made and measured, words broken over lines, lines placed; the glyph atlas "
        "already filled", at_most(2, MS)),
    Row("engine/ui/ScrollAndText", [T("BM_ListView1000ItemsOneScrollFrame")],
        "a 300 × 300 list of 1,000 items in a long scroll: one frame's auto-scroll step with its container-moved "
        "event and bar update, then the visit that queues the clipped list's draws; the render excluded",
        at_most(0.2, MS)),
    Row("engine/ui/ScrollAndText", [T("BM_TextFieldExPlaceCursorByTouchIn200Chars")],
        "a self-drawn field of 200 characters in DejaVu Sans 16: the cursor placed at a touch's x", at_most(50, US)),
    # extensions/studio
    Row("extensions/studio/SceneLoading", [T("BM_LoadWindow300NodesSheetsCached")],
        "a compiled window of 301 nodes: 30 rows, each a node with a sheet-frame sprite, a single node and seven "
        "plain nodes, custom properties and layout components; its sheet already in the frame cache: verified, "
        "built and attached", at_most(2, MS)),
    Row("extensions/studio/SceneLoading", [T("BM_CompileSampleLayouts")],
        "every `*.lyd` of `data/` compiled in memory, as `vandrel_layoutc` does: {layouts}", at_most(1, S)),
    Row("extensions/studio/WindowLoading",
        [T("BM_LoadWindow/start_menu", label="start menu"), T("BM_LoadWindow/settings", label="settings"),
         T("BM_LoadWindow/main_menu", label="main menu"), T("BM_LoadWindow/map_overlay", label="map overlay")],
        "the window's compiled layout built into its node tree, its sprite sheets already in the frame cache from "
        "a first, untimed load; images and the bitmap fonts found as the program finds them",
        Several("≤ 3 ms each for the start menu and settings", at_most(3, MS), at_most(3, MS)),
        names="BM_LoadWindow/<window>"),
    Row("extensions/studio/Timelines", [T("BM_OneFrameOf200TimelinesOn200Nodes")],
        "one displayed frame of a layout animation of 200 timelines, one per node, 10 eased key frames each: "
        "position, scale, alpha and colour rows stepped and applied", at_most(20, US)),
    Row("extensions/studio/Timelines", [T("BM_Decode200Timelines2000KeyFrames")],
        "an action section of 200 timelines and 2,000 key frames verified and decoded into an action",
        at_most(1, MS)),
    Row("extensions/studio/Timelines", [T("BM_CloneCached200Timelines2000KeyFrames")],
        "the clone a nested layout gets of that action once it is cached", at_most(300, US)),
    Row("extensions/studio/Timelines", [T("BM_Batch1000BoneRacks")],
        "a skeleton of 1,000 bones visited with its racks shown: the bones' own visits, the racks transformed into "
        "one array, uploaded into one vertex buffer and queued as one command; the frame's drawing not timed",
        Argued(at_most(1, MS), "the racks are shown while a mod's author inspects a skeleton, not in play; a "
               "skeleton of 1,000 bones is many times a figure's 20 to 30 (those of the armature benchmarks), and "
               "1 ms is 6 % of a 60 Hz frame")),
    Row("extensions/studio/Timelines",
        [Beside("BM_ReadOneMegabyteDocumentBesideUncompress", "container", "uncompress", "`uncompress`")],
        "a binary document of 12,000 bones of 60 armatures, loaded: header checked, body inflated, root node "
        "checked; beside zlib's `uncompress` of the same stream", RatioAtMost(1.2, "≤ 1.2 × `uncompress`")),
    Row("extensions/studio/ArmatureData", [Beside("BM_ReadJsonOneMegabyte", "reader", "rapidjson", "RapidJSON alone")],
        "{bytes} bytes of JSON armature data, version 0.2: 20 armatures of 30 bones, 3 movements each moving every "
        "bone through 5 key frames, 30 texture entries; parsed, decoded and registered with the data manager; "
        "beside RapidJSON's parse of the same text", at_most(15, MS)),
    Row("extensions/studio/ArmatureData", [Beside("BM_ReadXmlBesidePugixml", "reader", "pugixml", "pugixml")],
        "the same armatures in the XML form, {bytes} bytes, child bones' frames given in their parents' frames; "
        "parsed, decoded and registered, beside pugixml's own parse of the same text, in turn",
        Argued(at_most(25, MS), "armature files are read once, as a mod or a screen loads: 0.9 MB of armatures, "
               "more than a mod's figures need, within a quarter of the ~100 ms wait a person notices. Beyond the "
               "parse, each key frame is a reference-counted object with strings of its own")),
    Row("extensions/studio/ArmatureData", [Beside("BM_ReadBinary", "reader", "container", "the container alone")],
        "the JSON armatures packed by `tools/docpack`: {bytes} bytes, a {body_bytes}-byte body; loaded, decoded and "
        "registered; beside the container alone: inflated and its tree read in place",
        Argued(at_most(25, MS), "as the XML form: read once as a mod or a screen loads, a quarter of the ~100 ms "
               "wait a person notices; the container alone, zlib's inflation and the tree read in place, is most "
               "of it")),
    Row("extensions/studio/LegacyUi", [T("BM_BuildLegacyJson300Widgets")],
        "an older UI file of 301 widgets, 30 rows of a panel holding a sheet-frame image, a button and seven "
        "panels, built from its parsed JSON; its sheet already in the frame cache", at_most(5, MS)),
    Row("extensions/studio/LegacyUi", [T("BM_BuildLegacyBinary300Widgets")],
        "the same file as a compressed binary document: inflated, read into records and built", at_most(4, MS)),
    Row("extensions/studio/LegacyUi", [T("BM_ApplyAtTime100Nodes")],
        "an action of 100 nodes, each with move, scale and fade lists of two sine-eased frames, applied halfway: "
        "600 eased actions made, started and set", at_most(250, US)),
    Row("extensions/studio/Armatures", [T("BM_Update100Armatures20Bones")],
        "100 armatures of 20 bones in four chains, each bone a skin, a looping movement of three key frames: one "
        "frame's update of all of them: controllers, tweens, bone matrices, skin transforms", at_most(1, MS)),
    Row("extensions/studio/Armatures", [T("BM_Draw100Armatures20Bones", wall_too=True)],
        "the same 2,000 skins drawn to a 2048 × 1536 target: the armatures' visits queueing one quad command per "
        "skin, and the renderer's sort, batch and draw calls; frame end and rasterising excluded",
        Argued(at_most(4, MS), "a quarter of a 60 Hz frame for a hundred animated figures of 20 bones on one "
               "screen, more than this game shows at once; with the battle frame's main thread (`BM_BattleFrame`, "
               "about 4 ms) it stays within that frame's 8 ms")),
    # game/utils, net, scripting
    Row("game/utils/JsonReading",
        [Beside("BM_SideBySideRatio", "stacked", "bare", "bare SAX"),
         Beside("BM_SideBySideRatio", "stacked", "consuming", "a handler consuming every value"),
         Beside("BM_SideBySideRatio", "stacked", "consuming_in_place", "that handler parsing in place")],
        "10 MB of JSON through stacked handlers beside RapidJSON's SAX parse with a do-nothing handler, with a "
        "handler consuming every value, and with that handler parsing in place as ours does (the like-for-like "
        "figure); file read included, warm memory for both",
        Several(JSON_READ.text, JSON_READ), names="BM_SideBySideRatio"),
    Row("game/utils/JsonReading", [T("BM_StackedHandlers"), T("BM_OneHandler"), T("BM_BareRapidJsonSax"),
                                   T("BM_BareRapidJsonSaxConsuming")],
        "each alone: the stacked handlers, one accepting handler through our reader, RapidJSON's SAX parse with a "
        "do-nothing handler and with the consuming one"),
    Row("game/utils/Logging", [T("BM_Log100000LinesToFile")], "100,000 lines, one flush per line, 1 MiB rotation",
        at_most(300, MS)),
    Row("game/net/ContentDescription", [T("BM_ScenarioDetailsOfTheSampleMod"), T("BM_ContentCheckWithAStoredList")],
        "the scenario details text of the sample mod: both scenarios' state and world files read, side names "
        "looked up / the sample battle's files hashed and compared with a stored, current version list of the "
        "data folder, then handed to the continue-game handler", at_most(20, MS, " each")),
    Row("game/net/ContentHashing", [T("BM_SampleModDataHash", wall_too=True)],
        "the sample mod's data hash: {files} rules files under `data/` listed in name order, read, XXH64-hashed and "
        "packed", at_most(50, MS)),
    Row("game/net/ServiceRoundTrip", [T("BM_BatchRoundTrip", "real")],
        "a 16-step batch posted as a form to \"GameMessage/send\" on the client's shared connection to the "
        "loopback fake service over TLS, answer parsed and delivered on the main thread", at_most(5, MS)),
    Row("game/net/SyncPlanning", [T("BM_PlanSynchronisationOf200ArmyFiles")],
        "the player's \"armies/\" folder of 200 army files listed with their modification times and set against "
        "the service's listing of 200 files, half newer there", at_most(5, MS)),
    Row("game/net/StepBatching", [T("BM_PackSixteenSteps"), T("BM_QueueAndFlushSixteenSteps")],
        "sixteen encoded 40-byte steps written as one batch's content / the same sixteen steps queued behind an "
        "unacknowledged batch, the sixteenth packing and posting them (with Google Benchmark's pause and resume "
        "around each iteration's setup)", Several("packing 16 steps ≤ 20 µs", at_most(20, US))),
    Row("game/scripting/ExpressionParser", [T("BM_Parse10000Expressions")],
        "scan and parse 10,000 typical expressions", at_most(50, MS)),
    Row("game/scripting/ExpressionParser", [T("BM_EvaluateTwoQueries")], "`gameTurn() >= phasingSide() + 2`",
        at_most(200, NS)),
    Row("game/scripting/TriggerScript", [T("BM_Parse1000LineTriggerScript")], "a trigger script of 1,000 lines",
        at_most(10, MS)),
    Row("game/scripting/EventManager", [T("BM_FireTo100Subscribers")], "one event fired to 100 subscribers",
        at_most(5, US)),
    # game/staticmodel, state
    Row("game/staticmodel/ModLoad", [T("BM_LoadSampleMod")], "data/mod.json, its sides and every table",
        at_most(20, MS)),
    Row("game/staticmodel/WorldLoad", [T("BM_LoadWorld200x200")], "world file to World with heights",
        at_most(30, MS)),
    Row("game/staticmodel/HexQueries", [T("BM_Neighbour"), T("BM_Distance"), T("BM_HexCentre")],
        "one hex query", at_most(5, NS, " each")),
    Row("game/staticmodel/HexQueries", [T("BM_HexAtPoint")], "the hex under a point"),
    Row("game/state/ComponentLookup", [T("BM_GetComponentById"), T("BM_HasComponentsById")],
        "2,000 entities, shuffled ids", at_most(20, NS)),
    Row("game/state/CanonicalSnapshot", [T("BM_SnapshotAndHash2000Entities")],
        "canonical snapshot text, {bytes} bytes, and its XXH64; 2,000 entities", at_most(2, MS)),
    Row("game/state/StateDocument", [Beside("BM_LoadBesideRapidJsonParse", "ours", "rapidjson", "RapidJSON's parse")],
        "a 2,000-entity state of sample blueprints: state-only load into an emptied store beside RapidJSON's "
        "parse into a document, in turn, warm memory for both",
        Argued(at_most(20, MS), "a state is loaded as a battle starts or a saved game opens, behind the loading "
               "screen; 2,000 entities are many times what Quatre Bras holds, and a fifth of the ~100 ms wait a "
               "person notices leaves the rest to the world, the art and the screen. Beside RapidJSON the cost is "
               "the 15 or so components each entity gets from its blueprint")),
    Row("game/state/StateDocument", [Beside("BM_SaveBesideRapidJsonWrite", "ours", "rapidjson", "RapidJSON's write")],
        "the same state written beside that document written by RapidJSON, in turn, warm memory for both",
        RatioAtMost(2.0, "≤ 2 × write")),
    Row("game/state/StateDocument", [T("BM_LoadState"), T("BM_RapidJsonParse"), T("BM_SaveState"),
                                     T("BM_RapidJsonWrite")],
        "each alone: our load, RapidJSON's parse, our save, RapidJSON's write"),
    # game/combat, armies, orders
    Row("game/combat/SpaceRules", [T("BM_EvaluateSpace")], "one ranged evaluation on the space test mod",
        at_most(2, US)),
    Row("game/combat/NapoleonicRules", [T("BM_EvaluateNapoleonic")], "the same, Napoleonic", at_most(2, US)),
    Row("game/combat/TankRules", [T("BM_EvaluateTank")], "the same, tanks", at_most(2, US)),
    Row("game/combat/ModernRules", [T("BM_EvaluateModern")], "the same, modern", at_most(2, US)),
    Row("game/combat/ModernRules", [T("BM_EvaluateModernLossDistribution12")],
        "12 attacks against 4 hit points: the loss distribution", at_most(5, US)),
    Row("game/combat/NapoleonicRules", [T("BM_ResolveNapoleonicClose")],
        "a close combat resolved: evaluation, dice, losses and events", at_most(2, US)),
    Row("game/combat/AncientRules", [T("BM_ResolveAncientClose")], "the same, ancient", at_most(2, US)),
    Row("game/combat/SpaceRules", [T("BM_ResolveSpaceClose")], "the same, space", at_most(2, US)),
    Row("game/armies/Deployment", [T("BM_Deploy200UnitsOn100x100", wall_too=True)],
        "an army of one group of {units} units of four sample blueprints deployed by the deployer on a generated "
        "100 × 100 map, the side's area 1,500 hexes facing the enemy's 1,500; the units removed between "
        "iterations, outside the time",
        Argued(at_most(100, MS), "a side is deployed once, as a battle starts or when a person asks for the army "
               "to be placed again; 200 units are about fifteen times a side of Quatre Bras, and 100 ms is the wait a "
               "person notices after a click. In `callgrind` three fifths of it is the fog of war revealing what "
               "each unit sees as it is spawned, an eighth the position index rebuilt as each one's hex is asked "
               "for")),
    Row("game/armies/Deployment", [T("BM_MakeAIChoice40Leaves")],
        "the computer's army choice from a spec of 40 groups in nested groups, ten chains of two, points 1 to 10, "
        "limit 100 of 220", at_most(0.2, MS)),
    Row("game/orders/StepCodec", [T("BM_MoveStepRoundTrip"), T("BM_RangedAttackStepRoundTrip"),
                                  T("BM_PathMoveStepRoundTrip")],
        "write one order step, verify and read it back", at_most(1, US)),
    Row("game/orders/PossibleOrdersUpdate", [T("BM_UpdateFortyUnits")],
        "40 units of one side on a 60 × 40 map facing 40 enemies, every hex seen: each unit selected in turn, all "
        "its candidates built ({candidates}), moves through the route search, ranged attacks with a line of sight "
        "each", at_most(5, MS)),
    Row("game/replay/RemoteStepQueue", [T("BM_StoreHundredMessages")],
        "one check answer of 100 step messages, moves, facings and ranged attacks, decoded and stored",
        at_most(0.5, MS)),
    # game/logic, ai, behaviours
    Row("game/logic/RuleQueries", [T("BM_RebuildPositionIndex2000")],
        "position index rebuilt for 2,000 entities, a tenth of them two-hex obstructions", at_most(100, US)),
    Row("game/logic/RuleQueries", [T("BM_LineOfSight20Hexes")], "one standard-rule trace across 20 hexes",
        at_most(1, US)),
    Row("game/logic/RuleQueries", [T("BM_FullSightSet100x100")],
        "a trace from one hex to every one of the 10,000 hexes of a 100 × 100 map",
        Argued(at_most(8, MS), "a full sight set is what a person's long press on a hex outlines, one set per "
               "press, and what the fog of war asks within the turn's sight range as a unit stops; half a 60 Hz "
               "frame on a map seventeen times Quatre Bras's 600 hexes, where it takes about 0.3 ms")),
    Row("game/logic/RuleQueries", [T("BM_ShortestPathsAllowance16")],
        "infantry, allowance 16, 100 × 100 map, {hexes} hexes reached", at_most(200, US)),
    Row("game/ai/PathFinder", [T("BM_CornerToCornerAroundTheRiver")],
        "one computer-player route search across a 60 × 40 map, land movement rule, round a river by a ford",
        at_most(1, MS)),
    Row("game/ai/PathFinder", [T("BM_UnreachableGoalExhaustsTheMap")],
        "the same search towards a hex walled in by water", at_most(1, MS)),
    Row("game/ai/PathFinder", [T("BM_FirstSearchOfAFreshFinder")],
        "a search eight hexes across open ground by a finder made just before it, writing into memory the "
        "process has not touched yet, as the first search of a battle does",
        Argued(at_most(50, US), "the first search of a battle should cost about what a later one of its size "
               "does, not the pages of room for the most any search may queue (50,002 nodes, 800 KB), which the "
               "computer's first side-turn would pay in page faults")),
    Row("game/ai/WholeTurn", [T("BM_SideTurn13UnitsOn30x20")],
        "every unit of a computer side decides once, thinking only: candidates built, filters walked, morph and "
        "facing; 13 units a side on a generated 30 × 20 map of the sample battles' size (a side-turn takes about "
        "two such passes)", at_most(50, MS, " per side-turn")),
    Row("game/ai/WholeTurn", [T("BM_SideTurn40UnitsOn60x40")],
        "the same with 40 units a side on a generated 60 × 40 map with woods and a river",
        at_most(250, MS, " per side-turn")),
    Row("game/behaviours/TreeTicks", [T("BM_TickIdleUnits")], "the trees of 100 idle infantry units of the sample mod",
        at_most(20, US)),
    Row("game/behaviours/TreeTicks", [T("BM_TickMovingUnits")], "the same 100 units, each following a six-hex route",
        at_most(100, US)),
    # game/systems, staticview, session
    Row("game/systems/SimulationStep", [T("BM_SimulationStep100Units", wall_too=True)],
        "one step of the {systems} systems, 100 units, 20 moving, 10 firing instant shots", at_most(250, US)),
    Row("game/systems/FogOfWarRebuild", [T("BM_RebuildFogOfWar200Units")],
        "one side, 200 seeing units, 100 × 100 map, sight range 5, every trace clear ({traces/rebuild} traces a "
        "rebuild)", at_most(20, MS)),
    Row("game/systems/ReplayStateHash", [T("BM_ReplayStateHash2000Entities")],
        "the replay system's canonical-state hash, 2,000 entities", at_most(2, MS)),
    Row("game/systems/PresentationStep", [T("BM_DrawStep500UnitsNothingChanged")],
        "the drawing system's step with 500 drawn units, none moved or turned: every sprite placed again",
        at_most(0.3, MS)),
    Row("game/systems/PresentationStep", [T("BM_PresentationStep500UnitsNothingChanged")],
        "the same 500 units, each with a model, a symbol and hit points: the drawing, strength-bar, symbol, "
        "emitter and plan-view steps in their order, nothing changed", at_most(0.3, MS)),
    Row("game/staticview/WorldRepresentation", [T("BM_BuildWorldRepresentation100x100")],
        "the static art of a 100 × 100 map, a quarter of its hexes with second-layer terrain: {sprites} sprites "
        "made and placed, frames loaded", at_most(50, MS)),
    Row("game/staticview/MapDraw", [T("BM_DrawMap100x100With500UnitsAtDefaultZoom")],
        "the map's root in the empty 3D container, as in the program, so its commands are sorted in the 3D "
        "transparent queue by depth; a 100 × 100 map of the generated sample tile set, a quarter of its hexes with "
        "second-layer terrain and trees, and 500 unit counters: {sprites} sprites; a 2048 × 1536 screen at "
        "1024 × 768 points, map scale 1; the art outside the view hidden as the map's view does, {shown} of them "
        "shown; visiting, queueing, sorting, batching and issuing the draws, the frame's commit and present left "
        "out", at_most(4, MS)),
    Row("game/staticview/MapDraw", [T("BM_DrawMap100x100With500UnitsWithoutThe3DContainer")],
        "the same map drawn without the 3D container", at_most(4, MS)),
    Row("game/session/LargestMap",
        [T("BM_LargestMapToFirstStep", clock="real"), Counter("BM_LargestMapToFirstStep", "peakMemory_MB", " MB",
                                                              label="peak memory")],
        "Quatre Bras's units on a square map of the most hexes a world file may hold ({hexes} hexes), composed, "
        "started with every side by the computer and played to its first step; the process's peak memory",
        Several("peak memory < 300 MB", None, AtMost(300, ""))),
    Row("game/session/HeadlessBattle", [TimesGameTime("BM_WholeBattle")],
        "Quatre Bras from its first step to its end, seed 1, every side by the computer: {stepsPerBattle} steps",
        AtLeast(3500, "≥ 3,500 × game time")),
    Row("game/session/HeadlessBattle",
        [Beside("BM_BattleWith20000RemnantsBesidePlain", "remnants", "plain", "the plain battle")],
        "the same battle with 20,000 remnants that fade out together a few dozen steps in, each removal going "
        "through the position index; beside the plain battle in every iteration, CPU time of the battle alone",
        RatioAtMost(20.0, "≤ 20 × the plain battle")),
    Row("game/session/HeadlessBattle",
        tiled_figures(TILED % (2, 2)),
        "Quatre Bras tiled two by two, generated by the benchmark from the sample's files: its map, static items, "
        "areas, units and control point in each of four tiles, {units} units, a script that ends the battle after "
        "game turn 8; seed 1, every side by the computer: {stepsPerBattle} steps; the computer's share of the battle "
        "and its worst side-turn by the game's own watch (wall clock)",
        Several("worst side-turn ≤ 25 ms, thinking ≤ 40 % of the battle", AtMost(25, ""), AtMost(40, "")),
        names=TILED % (2, 2)),
    Row("game/session/HeadlessBattle",
        tiled_figures(TILED % (3, 2)),
        "the same tiled three by two, six tiles, {units} units: {stepsPerBattle} steps",
        Several("worst side-turn ≤ 25 ms on one core", AtMost(25, ""), None),
        names=TILED % (3, 2)),
    Row("game/session/HeadlessBattle",
        [CounterRatio(TILED % (3, 2), TILED % (1, 1), "thinkingPerUnitPerSideTurn_us", " µs",
                      label="thinking per unit per side-turn")],
        "the computer's thinking per unit per side-turn (a side's thinking over its side-turns and its units) "
        "at 156 units, tiled three by two, against the sample's 26, tiled one by one",
        RatioAtMost(1.3, "≤ 1.3 × that at 26 units")),
    Row("game/session/HeadlessBattle",
        tiled_figures(EARLIER % (3, 2))[:2] + [CounterRatio(EARLIER % (3, 2), EARLIER % (1, 1), "thinkingPerUnitPerSideTurn_us", " µs",
                      label="thinking per unit per side-turn at 156 units against 26:")],
        "for comparison, the tiled battles with both computers bringing their units towards the enemy the earlier "
        "way (a path-finder search per hex beside an enemy): three by two, and its thinking per unit against one by "
        "one", None),
    Row("game/session/HeadlessBattle", [T("BM_ComposeAndStartScenario", wall_too=True)],
        "composing the game and starting Quatre Bras, part of the time from process start to the first step",
        at_most(0.2, S, " from process start to the first step")),
    # game/menuui, wincontrollers, gameui
    Row("game/menuui/Windows", [T("BM_OpenAndCloseWindow")],
        "a window of the sample mod opened and closed again: its layout built, sized to the view and laid out, "
        "its nodes prepared and scripts run, its controller made; then torn down and, at the next update, "
        "destroyed", at_most(3, MS, " per open")),
    Row("game/menuui/Windows", [T("BM_HoverPass300Nodes")],
        "the pointer moved over a window of 301 nodes: 100 panels, each with a button and a label carrying "
        "tooltips; the walk, the highlight and the tooltip placed", at_most(50, US)),
    Row("game/wincontrollers/Screens", [T("BM_FillLoadWindowSlots")],
        "the load window's four slots filled from saved games of Quatre Bras: each slot file and the scenario it "
        "started from read for their header facts, the panels set", at_most(10, MS)),
    Row("game/wincontrollers/Screens", [T("BM_FillScenarioListOf50")],
        "the new-game list for a pack of 50 scenarios: a touchable row and a title label each, titled from the "
        "state file's start only, the parse stopping at the top-level \"title\"", at_most(20, MS)),
    Row("game/wincontrollers/ArmyScreens", [T("BM_RefreshArmiesListOf200")],
        "the armies list refreshed over 200 army files: the folder listed, each file read for its specification, "
        "points and limit, its row of seven widgets placed and filled", at_most(20, MS)),
    Row("game/wincontrollers/ArmyScreens", [T("BM_ArmiesListUpdate/300"), T("BM_ArmiesListUpdate/3000")],
        "the armies list window's own work in a frame over 300 / 3,000 army files, scrolled a little further each "
        "frame: the rows come into view bound to its 16 row widgets and filled; the same at any length",
        at_most(2, MS)),
    Row("game/wincontrollers/ArmyScreens", [T("BM_ArmiesListFrame/300"), T("BM_ArmiesListFrame/3000")],
        "a whole frame of that window over 300 / 3,000 army files: the update, the scene's visit and its 163 draw "
        "calls drawn by the software rasteriser on the headless view, which does most of the work",
        at_most(20, MS)),
    Row("game/wincontrollers/MultiplayerScreens", [T("BM_RefreshChallengesOf100")],
        "the challenges window's open list refilled from the client's 100 challenges: each row titled from its "
        "state file's start only, the opponent named, the first row's details shown; logged in once to the "
        "loopback fake service", at_most(20, MS)),
    Row("game/gameui/HudButtons", [T("BM_RefreshEveryHudButtonForALeader")],
        "every HUD button, label, flag, point bar and pip of the battle refreshed for one selection: a leader with "
        "a musket stacked with two units, {orders} possible orders", at_most(0.2, MS)),
    Row("game/gameui/HudButtons", [T("BM_WeaponButtonsRefreshEightWeapons")],
        "the weapon buttons of a unit with {entries} weapons refreshed again", at_most(30, US)),
    Row("game/gameui/Overlays", [T("BM_FogShowVisibilityFlipping100By100")],
        "the fog of a 100 × 100 map whose every other row stands a level up, the seen half switching sides each "
        "call: {tiles} tiles hidden and shown again; rendering left out", at_most(2, MS)),
    Row("game/gameui/Overlays", [T("BM_HexHighlightShowPossibleOrders500")],
        "500 possible moves, {height sprites} of them on raised hexes with the height shader", at_most(0.2, MS)),
    Row("game/gameui/Overlays", [T("BM_HexHighlightApplyPulse500HeightSprites")],
        "one pulse step and its opacity written into the shared flat state and 500 height states", at_most(20, US)),
    Row("game/gameui/Overlays", [T("BM_OffScreenArrowAndRadarDots1000Units")],
        "one frame of the off-screen arrow over 500 own units away from the view and of the radar dots over 500 "
        "unseen enemy space units", at_most(0.1, MS)),
    Row("game/gameui/Overlays", [T("BM_ZoomAt")],
        "one zoom step at the cursor through the camera handler's clamp, minimum and anchor", at_most(10, US)),
    Row("game/gameui/Panels", [T("BM_CombatAnalysisShowOrderRanged")],
        "`CombatAnalysis::showOrder` of a sample-mod musket volley and `hide`: the combat evaluated through the "
        "order, both odds views filled, laid out and placed, the buttons swapped", at_most(0.2, MS)),
    Row("game/gameui/Panels", [T("BM_CombatAnalysisPositionViews")],
        "the two shown views placed again after a camera move", at_most(20, US)),
    Row("game/gameui/Panels", [T("BM_AttackOutcomeMarkersUpdate50ModernPercentage")],
        "`AttackOutcomeMarkers::update` with 50 ranged options in a Modern mod's percentage mode: every option's "
        "attack evaluated by the fire-team rules, {labels} labels and icons placed", at_most(1, MS)),
    Row("game/gameui/InfoPanels", [T("BM_EventLogViewAddLineAfter10000Lines")],
        "`EventLogView::addLine` of one more line in a log of 10,000 and more: the line measured, the content "
        "grown and the lines in view laid out, {widgets} widgets", at_most(50, US)),
    Row("game/gameui/InfoPanels", [T("BM_LossesMeterCollectionRefresh500Units")],
        "`LossesMeterCollection::refresh` of {meters} straight meters over 500 units of the sample mod: each "
        "side's start, received and lost counts through the entity queries", at_most(50, US)),
    Row("game/gameui/UnitPanels", [T("BM_WeaponsPanelsSixWeapons")],
        "`FullWeaponsView::update` for a unit of six weapons: candidates, primary weapon, an indirect twin merged, "
        "range columns, pairing, stacking, and the compact panel's lines", at_most(0.3, MS)),
    Row("game/gameui/UnitPanels", [T("BM_TerrainViewShowHex")],
        "`TerrainView::update` over wooded, road and open hexes of Quatre Bras in turn, the side section shown and "
        "hidden", at_most(0.2, MS)),
    # app
    Row("app/BattleScreen", [T("BM_SelectEntity")],
        "the program's in-game UI selecting a light dragoons unit with {orders} possible orders on a generated "
        "60 × 40 battle: possible orders rebuilt, maps, highlight, outline, outcome markers, panels",
        at_most(1, MS)),
    Row("app/BattleScreen", [T("BM_TapToIssuedOrder")],
        "the same selection, then a tap on a move hex that issues the move", at_most(1.5, MS)),
    Row("app/BattleScreen", [T("BM_HighlightFacingHexes")], "the facing sectors of a unit on 100 × 100 hexes",
        at_most(2, MS)),
    Row("app/BattleScreen", [T("BM_SelectNextEntity")],
        "\"selectNextEntity\" among 40 units that can act: the sort by distance to the nearest enemy, the selection "
        "of the next and the camera", at_most(0.5, MS)),
    Row("app/BattleScreen", [T("BM_UpdateIdle")], "the in-game UI's frame update with nothing changing",
        at_most(50, US)),
    Row("app/BattleScreen", [T("BM_BattleFrame+threads", label="main thread", wall_too=True),
                             T("BM_BattleFrame", label="rasterising on the main thread too", wall_too=True)],
        "one whole frame of Quatre Bras on a 1024 × 768 view at scale 1, headless, a unit selected: input "
        "handler, simulation step, in-game UI, drawing and rendering into the view; first with the software "
        "rasteriser's threads beside the main thread (`LP_NUM_THREADS` one per core of the machine, all on the one core), then with none",
        Several("≤ 8 ms of the main thread", at_most(8, MS)), names="BM_BattleFrame"),
    Row("app/WindowedStartMenu", [T("BM_WindowedStartMenuFrame", "real")],
        "one frame of the program's start menu in a 1024 × 768 window under Xvfb, llvmpipe: the application "
        "launched as `vandrel` launches it with a window, then the run loop until the director has drawn one more "
        "frame: the window's events, the game's frame, drawing, the copy into the window and the swap",
        Argued(at_most(33, MS), "the start menu holds still but for a button's highlight, so 30 frames a second "
               "answers the pointer within two 60 Hz frames; here Mesa's software rasteriser draws on the main "
               "thread (about 16 ms of CPU) and the swap copies each 3 MB frame to the X server on the same core, "
               "work a desktop's GPU driver does without the main thread")),
]


# ---- Results ------------------------------------------------------------------------------------

class ProgramResults:
    """One program's JSON output: each benchmark's median over the repetitions, and their spread."""

    UNITS = {"ns": NS, "us": US, "ms": MS, "s": S}

    def __init__(self, path):
        self.runs = {}
        self.read(path, "")
        threaded = path.replace(".json", "+threads.json")
        if os.path.exists(threaded):
            self.read(threaded, "+threads")

    def read(self, path, suffix):
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") == "iteration":
                # Settings a benchmark fixes in code (its minimum time, the wall clock) are not its name.
                name = re.sub(r"/(min_time:[\d.]+|real_time)", "", b.get("run_name", b["name"]))
                self.runs.setdefault(name + suffix, []).append(b)

    def names(self):
        return list(self.runs)

    def _runs(self, bench):
        runs = self.runs[bench]
        if any(r.get("error_occurred") for r in runs):
            raise KeyError(bench + ": " + runs[0].get("error_message", "error"))
        return runs

    def _times(self, bench, clock):
        return [r[clock + "_time"] * self.UNITS[r["time_unit"]] for r in self._runs(bench)]

    def seconds(self, bench, clock="cpu"):
        return statistics.median(self._times(bench, clock))

    def spread(self, bench, clock):
        times = self._times(bench, clock)
        if len(times) > 1 and max(times) > 1.2 * min(times):
            return f" (repetitions {fmt_time(min(times))}–{fmt_time(max(times))})"
        return ""

    def counter(self, bench, name):
        return statistics.median(r[name] for r in self._runs(bench))


class Results:
    def __init__(self, folder):
        self.folder = folder
        self.loaded = {}

    def program(self, binary):
        if binary not in self.loaded:
            path = os.path.join(self.folder, binary + ".json")
            self.loaded[binary] = ProgramResults(path) if os.path.exists(path) else None
        return self.loaded[binary]


# ---- Running ------------------------------------------------------------------------------------

def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def pinned(args):
    """The command prefix that runs a program on the chosen core (and at the chosen niceness)."""
    command = ["taskset", "-c", str(args.core)]
    if args.nice is not None:
        # On a shared machine the other work on that core then yields to the measured program
        # (a negative niceness needs root).
        command = ["nice", "-n", str(args.nice)] + command
    return command


def programs(build, only):
    found = sorted(p for p in glob.glob(os.path.join(build, "bench", "**", "bench_*"), recursive=True)
                   if os.path.isfile(p) and os.access(p, os.X_OK))
    return [p for p in found if not only or re.search(only, os.path.basename(p))]


def cache_entry(build, key):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""


def describe_build(build):
    """The compiler (its version line) and the build type and flags the build folder was configured with."""
    compiler = cache_entry(build, "CMAKE_CXX_COMPILER")
    version = ""
    if compiler:
        done = subprocess.run([compiler, "--version"], capture_output=True, text=True)
        version = done.stdout.splitlines()[0] if done.returncode == 0 and done.stdout else compiler
    kind = cache_entry(build, "CMAKE_BUILD_TYPE") or "no build type"
    flags = " ".join(f for f in (cache_entry(build, "CMAKE_CXX_FLAGS"),
                                 cache_entry(build, "CMAKE_CXX_FLAGS_" + kind.upper())) if f)
    return f"{version or 'an unknown compiler'}, {kind} build" + (f" (`{flags}`)" if flags else "")


def build_commit(build):
    """The commit of the source tree a build folder was configured from (or the folder's name)."""
    source = cache_entry(build, "CMAKE_HOME_DIRECTORY") or ROOT
    done = subprocess.run(["git", "-C", source, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    commit = done.stdout.strip() if done.returncode == 0 else ""
    # A tree exported without its history (git archive) carries no commit: say where it is.
    return commit if commit and os.path.exists(os.path.join(source, ".git")) else as_typed(source)


def as_typed(path):
    """A path as a reader of the clone types it: relative to the clone, not this machine's folders."""
    return os.path.relpath(path, ROOT) if os.path.isabs(path) else path


def command_line():
    return " ".join(shlex.quote(as_typed(a)) for a in [sys.argv[0]] + sys.argv[1:])


def run_all(args, out):
    os.makedirs(out, exist_ok=True)
    meta = {"command": command_line(),
            "cores": os.cpu_count(), "core": args.core, "build": describe_build(args.build),
            "pinned": " ".join(pinned(args)),
            "commit": subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], capture_output=True,
                                     text=True).stdout.strip(),
            "start": datetime.datetime.now(datetime.timezone.utc).strftime("%d %B %Y, %H:%M UTC"),
            "min_time": args.min_time, "repetitions": args.repetitions,
            "load_before": loadavg(), "failed": []}
    runs = [(path, "", None) for path in programs(args.build, args.only)]
    runs += [(path, "+threads", THREADED[os.path.basename(path)]) for path, _, _ in runs
             if os.path.basename(path) in THREADED]
    for path, suffix, only in runs:
        name = os.path.basename(path)
        result = os.path.join(out, name + suffix + ".json")
        if os.path.exists(result):
            os.remove(result)  # a program that fails now must not show an older run's figures
        command = pinned(args)
        if name in NEEDS_DISPLAY:
            command += ["xvfb-run", "-a"]
        command += [path, f"--benchmark_out={result}", "--benchmark_out_format=json",
                    f"--benchmark_min_time={args.min_time}", f"--benchmark_repetitions={args.repetitions}"]
        environment = dict(os.environ)
        if only:
            command.append(f"--benchmark_filter=^{only}$")
            environment["LP_NUM_THREADS"] = str(os.cpu_count())
        print(f"[{loadavg()}] {name}{suffix}", file=sys.stderr, flush=True)
        done = subprocess.run(command, cwd=ROOT, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True)
        if done.returncode != 0:
            meta["failed"].append(name + suffix)
            print(f"{name}{suffix} failed ({done.returncode}):\n{done.stderr[-2000:]}", file=sys.stderr)
    meta["end"] = datetime.datetime.now(datetime.timezone.utc).strftime("%H:%M UTC")
    meta["load_after"] = loadavg()
    with open(os.path.join(out, "meta.json"), "w") as f:
        json.dump(meta, f, indent=1)


TABLE_START = "<!-- The table is written by scripts/bench.py between these two lines. -->"
TABLE_END = "<!-- End of the table written by scripts/bench.py. -->"


def write_table(table, path):
    """Replaces the lines between the file's two markers by `table`; a file without them is left."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError as error:
        print(f"bench.py: cannot read '{path}' ({error}); the table is not written there", file=sys.stderr)
        return
    start = text.find(TABLE_START)
    end = text.find(TABLE_END)
    if start < 0 or end < start:
        print(f"bench.py: '{path}' has no table markers; the table is not written there", file=sys.stderr)
        return
    start += len(TABLE_START)
    with open(path + ".tmp", "w") as f:
        f.write(text[:start] + "\n" + table + text[end:])
    os.replace(path + ".tmp", path)


def print_table(out, path):
    lines = []
    print_lines(out, lines.append)
    table = "\n".join(lines) + "\n"
    print(table, end="")
    write_table(table, path)


def print_lines(out, emit):
    """The table's lines, one by one to `emit`; what is missing from it goes to standard error."""
    with open(os.path.join(out, "meta.json")) as f:
        meta = json.load(f)
    results = Results(out)
    emit(f"Measured {meta['start']}–{meta['end']} on commit {meta['commit']} with `{meta['command']}` "
          f"(minimum time {meta['min_time']} s, median of {meta['repetitions']} repetitions): a machine of "
          f"{meta['cores']} cores, every program pinned to core {meta['core']} (`{meta.get('pinned', 'taskset -c ' + str(meta['core']))}`); "
          f"load average (1, 5, 15 minutes) {meta['load_before']} before, {meta['load_after']} after; "
          f"{meta.get('build', 'the build in build/release')}. Times are "
          "CPU time of the benchmark's thread unless a row says wall.")
    emit("")
    emit("| benchmark | target | measured | against the target |")
    emit("| --- | --- | --- | --- |")
    for row in ROWS:
        emit(row.render(results))
    shown = {(r.binary(), b) for r in ROWS for b in r.benches()}
    for binary in sorted(results.loaded):
        program = results.loaded[binary]
        for name in program.names() if program else []:
            if (binary, name) not in shown and not any(name.startswith(p.split("<")[0]) for (b, p) in shown
                                                       if b == binary and p.endswith("<type>")):
                print(f"not in the table: {binary} {name}", file=sys.stderr)
    for name in meta["failed"]:
        print(f"failed: {name}", file=sys.stderr)



# ---- Two builds side by side ----------------------------------------------------------------------

def median_and_range(values, fmt=fmt_number):
    text = fmt(statistics.median(values))
    return text + (f" ({fmt(min(values))}–{fmt(max(values))})" if len(values) > 1 else "")


def ratio_text(ours, theirs):
    return f"{statistics.median(ours) / statistics.median(theirs):.2f} ×" if statistics.median(theirs) > 0 else "–"


def beside_header(args, what):
    return (f"Measured {datetime.datetime.now(datetime.timezone.utc).strftime('%d %B %Y, %H:%M UTC')} with "
            f"`{command_line()}`: {what}, {args.rounds} rounds, the two builds in turn on core {args.core} "
            f"(`{' '.join(pinned(args))}`), the first of each round swapped every round; a machine of {os.cpu_count()} "
            f"cores, load average (1, 5, 15 minutes) {loadavg()} at the start. This build: {build_commit(args.build)}, "
            f"{describe_build(args.build)}. The other: {build_commit(args.beside)}, {describe_build(args.beside)}. "
            "Each figure is the median of the rounds (their range in parentheses); the ratio is this build's "
            "median over the other's.")


def in_turn(args, run):
    """run(build, round) for both builds, `rounds` times, the first of each round swapped every round."""
    for round_ in range(args.rounds):
        builds = (args.build, args.beside) if round_ % 2 == 0 else (args.beside, args.build)
        for build in builds:
            run(build, round_)


def beside_benchmarks(args):
    names = [os.path.basename(p) for p in programs(args.build, args.only)]
    theirs = {os.path.basename(p) for p in programs(args.beside, args.only)}
    names = [n for n in names if n in theirs]
    if not names:
        sys.exit("bench.py: no benchmark program of that name in both builds")
    out = os.path.join(args.build, "bench-results", "beside")
    os.makedirs(out, exist_ok=True)
    times = {}  # (program, benchmark, build) -> [(cpu, wall) seconds, a round each]
    header = beside_header(args, f"every benchmark of {', '.join(names)}, one repetition of at least "
                                 f"{args.min_time} s a round")

    def run(build, round_):
        for name in names:
            path = next(p for p in programs(build, f"^{re.escape(name)}$"))
            result = os.path.join(out, f"{name}.{'this' if build == args.build else 'other'}.{round_}.json")
            command = pinned(args) + (["xvfb-run", "-a"] if name in NEEDS_DISPLAY else [])
            command += [path, f"--benchmark_out={result}", "--benchmark_out_format=json",
                        f"--benchmark_min_time={args.min_time}", "--benchmark_repetitions=1"]
            if args.filter:
                command.append(f"--benchmark_filter={args.filter}")
            print(f"[{loadavg()}] round {round_ + 1}: {name} of {build}", file=sys.stderr, flush=True)
            done = subprocess.run(command, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if done.returncode != 0:
                sys.exit(f"{name} of {build} failed ({done.returncode}):\n{done.stderr[-2000:]}")
            with open(result) as f:
                for b in json.load(f).get("benchmarks", []):
                    if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                        continue
                    unit = ProgramResults.UNITS[b["time_unit"]]
                    bench = re.sub(r"/(min_time:[\d.]+|real_time)", "", b.get("run_name", b["name"]))
                    times.setdefault((name, bench, build), []).append((b["cpu_time"] * unit, b["real_time"] * unit))

    in_turn(args, run)
    print(header)
    print()
    print("| benchmark | this build, CPU | the other, CPU | CPU ratio | this build, wall | the other, wall | wall ratio |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | ---: |")
    for (name, bench, build) in sorted(times):
        if build != args.build or (name, bench, args.beside) not in times:
            continue
        ours, other = times[(name, bench, args.build)], times[(name, bench, args.beside)]
        cells = []
        for clock in (0, 1):
            a = [t[clock] for t in ours]
            b = [t[clock] for t in other]
            cells += [median_and_range(a, fmt_time), median_and_range(b, fmt_time), ratio_text(a, b)]
        print(f"| `{name}` {bench} | " + " | ".join(cells) + " |")


# The sample battle the program plays, and what its summary says.
BATTLE = ["--startlocal", "scenarios/quatre-bras", "--all-computer", "hard", "--seed", "1"]
SUMMARY = {
    "battle": (r"the battle ([\d.e-]+) s", 1e3),
    "first step": (r"process start to first step: ([\d.e-]+) s", 1e3),
    "hash": (r"final state hash: ([0-9a-f]+)", None),
}


def run_program(args, build, extra):
    """One run of the build's program: its standard output, and its process's CPU and wall time (ms).
    Started by posix_spawn, whose child shares this process's memory until it runs the program, so
    that the CPU time counted is the program's own (a forked Python child would add its copying)."""
    program = os.path.join(build, "app", "vandrel")
    read, write = os.pipe()
    quiet = os.open(os.devnull, os.O_WRONLY)
    start = datetime.datetime.now()
    pid = os.posix_spawn(program, [program] + extra, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, write, 1), (os.POSIX_SPAWN_DUP2, quiet, 2)])
    os.close(write)
    os.close(quiet)
    chunks = []
    while True:
        data = os.read(read, 1 << 16)
        if not data:
            break
        chunks.append(data)
    os.close(read)
    _, status, usage = os.wait4(pid, 0)
    wall = (datetime.datetime.now() - start).total_seconds() * 1e3
    return b"".join(chunks).decode(), (usage.ru_utime + usage.ru_stime) * 1e3, wall


def beside_program(args):
    # The programs inherit the core and the niceness of this process, which only waits for them.
    os.sched_setaffinity(0, {args.core})
    if args.nice is not None:
        os.nice(args.nice)
    os.chdir(ROOT)
    figures = {}  # (figure, build) -> [values]
    hashes = {}

    def note(build, figure, value):
        figures.setdefault((figure, build), []).append(value)

    def run(build, round_):
        print(f"[{loadavg()}] round {round_ + 1}: {build}", file=sys.stderr, flush=True)
        output, cpu, wall = run_program(args, build, BATTLE)
        note(build, "the process, CPU", cpu)
        note(build, "the process, wall", wall)
        for figure, (pattern, scale) in SUMMARY.items():
            found = re.search(pattern, output)
            if not found:
                sys.exit(f"bench.py: no '{figure}' in the summary of {build}:\n{output}")
            if scale is None:
                hashes.setdefault(build, set()).add(found.group(1))
            else:
                note(build, figure + " (wall)", float(found.group(1)) * scale)
        worst = [float(w) for w in re.findall(r"worst ([\d.e-]+) ms", output)]
        note(build, "worst computer side-turn (wall)", max(worst))
        _, cpu, _ = run_program(args, build, BATTLE + ["--max-steps", "1"])
        note(build, "the same battle stopped after its first step, process CPU", cpu)
        _, cpu, _ = run_program(args, build, ["--version"])
        note(build, "`vandrel --version`, process CPU", cpu)

    in_turn(args, run)
    for build in (args.build, args.beside):
        whole = figures[("the process, CPU", build)]
        fixed = figures[("the same battle stopped after its first step, process CPU", build)]
        # The battle's own CPU time is what the whole run costs beyond the run stopped after one step.
        figures[("the whole process over the battle (CPU, the battle = whole run − stopped run)", build)] = [
            w / (w - f) for w, f in zip(whole, fixed) if w > f]
    print(beside_header(args, "the program's sample battle (`vandrel " + " ".join(BATTLE) + "`), the same "
                              "battle with `--max-steps 1` and `vandrel --version`, each once a round; CPU "
                              "is the process's user and system time (`wait4`)"))
    print()
    print("| figure | this build | the other | ratio |")
    print("| --- | ---: | ---: | ---: |")
    order = ["the process, CPU", "the process, wall", "battle (wall)", "first step (wall)",
             "worst computer side-turn (wall)", "the same battle stopped after its first step, process CPU",
             "the whole process over the battle (CPU, the battle = whole run − stopped run)",
             "`vandrel --version`, process CPU"]
    for figure in order:
        ours, other = figures[(figure, args.build)], figures[(figure, args.beside)]
        unit = " ×" if figure.startswith("the whole process over") else " ms"
        label = figure.replace("battle (wall)", "the battle, as the program prints it (wall)").replace(
            "first step (wall)", "process start to the first step, as the program prints it (wall)")
        print(f"| {label} | {median_and_range(ours)}{unit} | {median_and_range(other)}{unit} | "
              f"{ratio_text(ours, other)} |")
    print()
    print("Final state hashes: this build " + ", ".join(sorted(hashes.get(args.build, ()))) + "; the other " +
          ", ".join(sorted(hashes.get(args.beside, ()))) + ".")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--core", type=int, default=7, help="the core every program is pinned to")
    parser.add_argument("--min-time", default="0.5", help="--benchmark_min_time, in seconds")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--only", help="run only the programs whose name matches this expression")
    parser.add_argument("--table", metavar="RESULTS", help="write the table from saved results, run nothing")
    parser.add_argument("--output", default=os.path.join(ROOT, "BENCHMARKS.md"),
                        help="the file whose table is written (between its marker lines)")
    parser.add_argument("--beside", metavar="BUILD",
                        help="another build folder, run in turn with --build; prints the two side by side")
    parser.add_argument("--rounds", type=int, default=7, help="with --beside: how many times each build runs")
    parser.add_argument("--filter", help="with --beside: --benchmark_filter for every program")
    parser.add_argument("--nice", type=int, help="run every program at this niceness (-20 to 19; below 0 needs root)")
    parser.add_argument("--program", action="store_true",
                        help="with --beside: the program's sample battle instead of the benchmark programs")
    args = parser.parse_args()
    if args.beside:
        args.build = os.path.abspath(args.build)
        args.beside = os.path.abspath(args.beside)
        beside_program(args) if args.program else beside_benchmarks(args)
        return
    if args.table:
        print_table(args.table, args.output)
        return
    out = os.path.join(args.build, "bench-results")
    run_all(args, out)
    print_table(out, args.output)


if __name__ == "__main__":
    main()
