#!/usr/bin/env python3
"""Seeded headless battles in bulk, summed into the tables of BENCHMARKS.md.

Runs the release program (build/release/app/vandrel, built by ./scripts/run.sh) once per seed and
reads the summary it prints. Every run's log is also searched for warnings and errors; any found
are listed at the end and make the exit status 1.

  scripts/battle-sweep.py orders  --scenario quatre-bras --level hard --seeds 1-20
      orders by kind per side, summed over the seeds
  scripts/battle-sweep.py orders  --arms --seeds 1-20
      the same, and the close attacks (melees and charges) the computer gave, by the attacker's
      arm (cavalry, infantry, artillery, general) and kind, read from the battles' debug logs
  scripts/battle-sweep.py ladder  --scenario quatre-bras --seeds 1-20
      for each pair of levels, the higher level on the first side and then on the second, every
      seed: the higher level's wins, the lower level's wins and the draws
  scripts/battle-sweep.py ladder  --versions --scenario quatre-bras --scenario quatre-bras-3x2 --seeds 1-20
      the current computer against the earlier one (vandrel --computer-version) at --level, the
      current on the first side and then on the second, every seed: each version's wins and the
      draws, and how many battles ended as with the earlier version on every side (quatre-bras-AxB:
      Quatre Bras tiled A by B, written by the session benchmark program)
  scripts/battle-sweep.py hashes  --scenario ligny --level standard --seeds 1-5
      the final state hash of each seed (run twice to see that a seed replays)

--jobs N runs N battles at a time (default 3); --program PATH picks another build of the program.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = ["casual", "standard", "hard"]
KINDS = ["moves", "ranged attacks", "melees", "charges", "other"]


def seeds_of(text):
    seeds = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        seeds.extend(range(int(first), int(last or first) + 1))
    return seeds


TILED = re.compile(r"quatre-bras-(\d)x(\d)$")
BENCH = os.path.join(ROOT, "build", "release", "bench", "game", "session", "bench_game_session_HeadlessBattle")


def scenario_place(scenario):
    """The --startlocal argument and the resource folder (None: the program's own) of a scenario.
    A tiled Quatre Bras is written by the session benchmark program, once."""
    tiled = TILED.match(scenario)
    if not tiled:
        return "scenarios/" + scenario, None
    across, down = tiled.groups()
    resources = "/tmp/vandrel-bench-tiled-%sx%s" % (across, down)
    path = "data/bench-tiled/%s/state.json" % scenario
    if not os.path.exists(os.path.join(resources, path)):
        subprocess.run([BENCH, "--benchmark_filter=BM_TiledBattle/across:%s/down:%s/earlier:0/" % (across, down),
                        "--benchmark_min_time=0.000001"], check=True, capture_output=True, cwd=ROOT)
    return path, resources


ARMS = ["cavalry", "infantry", "artillery", "general"]
CLOSE = re.compile(r"AI \d+ issuing order (?:Melee attack \d+ with (\d+)|Charge (\d+) to hex)")


def arm_of(blueprint, folder=os.path.join(ROOT, "data", "blueprints")):
    """The arm a blueprint belongs to, through its parents (a variant "name_x" through "name")."""
    seen = set()
    while blueprint and blueprint not in seen:
        seen.add(blueprint)
        if blueprint in ARMS:
            return blueprint
        path = os.path.join(folder, blueprint + ".json")
        if not os.path.exists(path):
            path = os.path.join(folder, "variants", blueprint + ".json")
        if not os.path.exists(path):
            blueprint = blueprint.split("_")[0] if "_" in blueprint else None
            continue
        with open(path) as text:
            blueprint = json.load(text).get("components", {}).get("blueprint")
    return "other"


def arms_by_id(scenario):
    """Unit id to arm for the units a scenario's state file places (arrivals are not listed)."""
    path = os.path.join(ROOT, "data", "data-packs", "core", "scenarios", "standard", scenario, "state.json")
    if not os.path.exists(path):
        return {}
    with open(path) as text:
        entities = json.load(text).get("entities", [])
    arms = {}
    for first, second in zip(entities, entities[1:]):
        if isinstance(first, int) and isinstance(second, dict) and second.get("blueprint"):
            arms[first] = arm_of(second["blueprint"])
    return arms


def run_battle(program, scenario, levels, seed, versions=None, arms=False):
    """One battle; its summary as a dict, with every warning or error line of its log."""
    place, resources = scenario_place(scenario)
    command = [program, "--startlocal", place, "--all-computer", ",".join(levels), "--seed", str(seed)]
    if versions:
        command += ["--computer-version", ",".join(versions)]
    if arms:
        command += ["--log-level", "debug"]
    environment = dict(os.environ)
    if resources:
        environment["VANDREL_RESOURCE_DIR"] = resources + "/"
    # Each battle keeps its settings, logs and saves in a folder of its own: battles run side by
    # side in one folder would find each other's files coming and going.
    with tempfile.TemporaryDirectory(prefix="battle-sweep-") as documents:
        environment["VANDREL_DOCUMENTS_DIR"] = documents + "/"
        done = subprocess.run(command, capture_output=True, text=True, cwd=ROOT, env=environment)
    text = done.stdout + done.stderr
    battle = {"seed": seed, "levels": levels, "versions": versions, "status": done.returncode, "kinds": {},
              "problems": [], "close": {}}
    known = arms_by_id(scenario) if arms else {}
    for line in text.splitlines():
        close = CLOSE.search(line) if arms else None
        if close:
            melee, charge = close.groups()
            key = (known.get(int(melee or charge), "arrival"), "melees" if melee else "charges")
            battle["close"][key] = battle["close"].get(key, 0) + 1
        # A tiled scenario's folder lends the map its files but not the art the program would
        # draw it with; a headless battle draws nothing.
        if resources and re.search(r" warning : (WorldRepresentationBuilder: no frame|MapPresentation: no sheet)", line):
            continue
        if re.search(r" (warning|error|fatal) : ", line, re.IGNORECASE):
            battle["problems"].append(line)
        if line.startswith("outcome: "):
            match = re.match(r"outcome: (.*?) wins", line)
            battle["winner"] = match.group(1) if match else None
        elif line.startswith("orders by kind: "):
            for part in line[len("orders by kind: "):].split("; "):
                name, counts = re.match(r"(.*?) (\d+ moves.*)", part).groups()
                battle["kinds"][name] = [int(n) for n in re.findall(r"(\d+) ", counts + " ")][:5]
        elif line.startswith("computer levels: "):
            battle["sides"] = [part.rsplit(" ", 1) for part in line[len("computer levels: "):].split("; ")]
        elif line.startswith("final state hash: "):
            battle["hash"] = line.split(": ", 1)[1]
        elif line.startswith("computer thinking per side-turn: "):
            battle["worst thinking ms"] = max(float(ms) for ms in re.findall(r"worst ([\d.]+) ms", line))
            battle["mean thinking ms"] = [float(ms) for ms in re.findall(r"mean ([\d.]+) ms", line)]
    if done.returncode != 0:
        battle["problems"].append("exit status %d: %s" % (done.returncode, text.strip().splitlines()[-1:]))
    return battle


def run_all(args, jobs, arms=False):
    """Runs (scenario, levels, seed[, versions]) jobs in parallel, in the given order."""
    for scenario in sorted({job[0] for job in jobs}):
        scenario_place(scenario)  # a tiled scenario written once, before the battles start
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_battle, args.program, *job, arms=arms) for job in jobs]
        return [future.result() for future in futures]


def side_count(args, scenario):
    probe = run_battle(args.program, scenario, [LEVELS[0]], 1)
    return len(probe.get("sides", [])) or 2


def orders(args):
    battles = run_all(args, [(scenario, [args.level], seed) for scenario in args.scenario for seed in args.seeds],
                      arms=args.arms)
    for index, scenario in enumerate(args.scenario):
        totals = {}
        close = {}
        for battle in battles[index * len(args.seeds):(index + 1) * len(args.seeds)]:
            for side, counts in battle["kinds"].items():
                totals[side] = [a + b for a, b in zip(totals.get(side, [0] * 5), counts)]
            for key, count in battle["close"].items():
                close[key] = close.get(key, 0) + count
        print("%s, %s, seeds %s-%s:" % (scenario, args.level, args.seeds[0], args.seeds[-1]))
        print("| side | " + " | ".join(KINDS) + " |")
        print("| --- |" + " ---: |" * len(KINDS))
        for side, counts in totals.items():
            print("| %s | %s |" % (side, " | ".join(str(n) for n in counts)))
        if args.arms:
            print("close attacks by the attacker's arm: " + (", ".join(
                "%s %d %s" % (arm, count, kind) for (arm, kind), count in sorted(close.items())) or "none"))
    return battles


def tally(battles, side_of):
    """Wins of the contender whose side's name side_of(battle) gives, its opponent's wins, draws,
    the contender's share of the decided battles and its wins by its side."""
    won = lost = draws = 0
    by_side = {}
    for battle in battles:
        name = side_of(battle)
        by_side.setdefault(name, [0, 0])[1] += 1
        winner = battle.get("winner")
        if winner is None:
            draws += 1
        elif winner == name:
            won += 1
            by_side[name][0] += 1
        else:
            lost += 1
    decided = won + lost
    share = "%.0f %%" % (100.0 * won / decided) if decided else "-"
    split = ", ".join("as %s %d of %d" % (name, w, played) for name, (w, played) in by_side.items())
    return won, lost, draws, share, split


def side_of_current(battle):
    names = [name for name, _ in battle.get("sides", [])]
    return next((names[i] for i, v in enumerate(battle["versions"]) if v == "current" and i < len(names)), "?")


def version_ladder(args):
    """The current computer against the earlier one at one level, each on every side in turn."""
    everything = []
    print("%s against %s at %s, seeds %s-%s, the current version on each side in turn:"
          % ("current", "earlier", args.level, args.seeds[0], args.seeds[-1]))
    print("| scenario | battles | current wins | earlier wins | draws | current's share of wins |"
          " current wins, by its side | as the earlier against itself |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | --- | ---: |")
    for scenario in args.scenario:
        sides = side_count(args, scenario)
        jobs = []
        for current_side in range(sides):
            versions = ["current" if i == current_side else "earlier" for i in range(sides)]
            jobs.extend((scenario, [args.level], seed, versions) for seed in args.seeds)
        # The earlier version on every side: a battle that ends in the same state was not changed
        # by the current version at all.
        jobs.extend((scenario, [args.level], seed, ["earlier"] * sides) for seed in args.seeds)
        battles = run_all(args, jobs)
        mixed, alone = battles[:-len(args.seeds)], battles[-len(args.seeds):]
        everything.extend(battles)
        unchanged = sum(1 for i, battle in enumerate(mixed)
                        if battle.get("hash") and battle.get("hash") == alone[i % len(args.seeds)].get("hash"))
        current, earlier, draws, share, split = tally(mixed, side_of_current)
        print("| %s | %d | %d | %d | %d | %s | %s | %d |" % (scenario, len(mixed), current, earlier, draws, share, split,
                                                           unchanged))
    return everything


def ladder(args):
    if args.versions:
        return version_ladder(args)
    everything = []
    for scenario in args.scenario:
        sides = side_count(args, scenario)
        print("%s, seeds %s-%s, the higher level on each side in turn:" % (scenario, args.seeds[0], args.seeds[-1]))
        print("| lower | higher | battles | higher wins | lower wins | draws | higher's share of wins |"
              " higher wins, by its side |")
        print("| --- | --- | ---: | ---: | ---: | ---: | ---: | --- |")
        for low in range(len(LEVELS)):
            for high in range(low + 1, len(LEVELS)):
                jobs = []
                for higher_side in range(sides):
                    levels = [LEVELS[high] if i == higher_side else LEVELS[low] for i in range(sides)]
                    jobs.extend((scenario, levels, seed) for seed in args.seeds)
                battles = run_all(args, jobs)
                everything.extend(battles)
                higher_side_of = lambda b: next((n for n, level in b.get("sides", []) if level == LEVELS[high]), "?")
                higher, lower, draws, share, split = tally(battles, higher_side_of)
                print("| %s | %s | %d | %d | %d | %d | %s | %s |" % (LEVELS[low], LEVELS[high], len(battles), higher,
                                                                   lower, draws, share, split))
    return everything


def hashes(args):
    battles = run_all(args, [(scenario, [args.level], seed) for scenario in args.scenario for seed in args.seeds])
    for battle in battles:
        print("seed %d: %s, winner %s, worst thinking %.1f ms" % (battle["seed"], battle.get("hash"),
                                                                  battle.get("winner") or "none (draw)",
                                                                  battle.get("worst thinking ms", 0.0)))
    return battles


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("table", choices=["orders", "ladder", "hashes"])
    parser.add_argument("--scenario", action="append", help="quatre-bras, ligny, ... (repeatable)")
    parser.add_argument("--level", default="hard", choices=LEVELS)
    parser.add_argument("--seeds", default="1-20", type=seeds_of, help="for example 1-20 or 1,4,9")
    parser.add_argument("--jobs", default=3, type=int)
    parser.add_argument("--arms", action="store_true",
                        help="orders: also the close attacks by the attacker's arm (the battles log at debug level)")
    parser.add_argument("--versions", action="store_true",
                        help="ladder: the current computer against the earlier one at --level")
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "release", "app", "vandrel"))
    args = parser.parse_args()
    args.scenario = args.scenario or ["quatre-bras", "ligny"]
    battles = {"orders": orders, "ladder": ladder, "hashes": hashes}[args.table](args)
    problems = [(b["seed"], b["levels"], line) for b in battles for line in b["problems"]]
    worst = max((b.get("worst thinking ms", 0.0) for b in battles), default=0.0)
    means = [ms for b in battles for ms in b.get("mean thinking ms", [])]
    print("%d battles; thinking per side-turn: mean of the sides' means %.1f ms, worst %.1f ms; %d warnings or errors"
          % (len(battles), sum(means) / len(means) if means else 0.0, worst, len(problems)))
    for seed, levels, line in problems:
        print("  seed %d, %s: %s" % (seed, ",".join(levels), line))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
