#!/usr/bin/env python3
"""Seeded headless battles in bulk, summed into the tables of BENCHMARKS.md.

Runs the release program (build/release/app/vandrel, built by ./scripts/run.sh) once per seed and
reads the summary it prints. Every run's log is also searched for warnings and errors; any found
are listed at the end and make the exit status 1.

  scripts/battle-sweep.py orders  --scenario quatre-bras --level hard --seeds 1-20
      orders by kind per side, summed over the seeds
  scripts/battle-sweep.py ladder  --scenario quatre-bras --seeds 1-20
      for each pair of levels, the higher level on the first side and then on the second, every
      seed: the higher level's wins, the lower level's wins and the draws
  scripts/battle-sweep.py hashes  --scenario ligny --level standard --seeds 1-5
      the final state hash of each seed (run twice to see that a seed replays)

--jobs N runs N battles at a time (default 3); --program PATH picks another build of the program.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = ["casual", "standard", "hard"]
KINDS = ["moves", "ranged attacks", "melees", "charges", "other"]


def seeds_of(text):
    seeds = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        seeds.extend(range(int(first), int(last or first) + 1))
    return seeds


def run_battle(program, scenario, levels, seed):
    """One battle; its summary as a dict, with every warning or error line of its log."""
    command = [program, "--startlocal", "scenarios/" + scenario, "--all-computer", ",".join(levels),
               "--seed", str(seed)]
    done = subprocess.run(command, capture_output=True, text=True, cwd=ROOT)
    text = done.stdout + done.stderr
    battle = {"seed": seed, "levels": levels, "status": done.returncode, "kinds": {}, "problems": []}
    for line in text.splitlines():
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


def run_all(args, jobs):
    """Runs (scenario, levels, seed) jobs in parallel, in the given order."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_battle, args.program, scenario, levels, seed) for scenario, levels, seed in jobs]
        return [future.result() for future in futures]


def side_count(args, scenario):
    probe = run_battle(args.program, scenario, [LEVELS[0]], 1)
    return len(probe.get("sides", [])) or 2


def orders(args):
    battles = run_all(args, [(scenario, [args.level], seed) for scenario in args.scenario for seed in args.seeds])
    for index, scenario in enumerate(args.scenario):
        totals = {}
        for battle in battles[index * len(args.seeds):(index + 1) * len(args.seeds)]:
            for side, counts in battle["kinds"].items():
                totals[side] = [a + b for a, b in zip(totals.get(side, [0] * 5), counts)]
        print("%s, %s, seeds %s-%s:" % (scenario, args.level, args.seeds[0], args.seeds[-1]))
        print("| side | " + " | ".join(KINDS) + " |")
        print("| --- |" + " ---: |" * len(KINDS))
        for side, counts in totals.items():
            print("| %s | %s |" % (side, " | ".join(str(n) for n in counts)))
    return battles


def ladder(args):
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
                higher = lower = draws = 0
                by_side = {}
                for battle in battles:
                    sides_in_order = battle.get("sides", [])
                    levels_by_name = dict(sides_in_order)
                    higher_name = next((name for name, level in sides_in_order if level == LEVELS[high]), "?")
                    by_side.setdefault(higher_name, [0, 0])[1] += 1
                    winner = battle.get("winner")
                    if winner is None:
                        draws += 1
                    elif levels_by_name.get(winner) == LEVELS[high]:
                        higher += 1
                        by_side[higher_name][0] += 1
                    else:
                        lower += 1
                decided = higher + lower
                share = "%.0f %%" % (100.0 * higher / decided) if decided else "-"
                split = ", ".join("as %s %d of %d" % (name, won, played) for name, (won, played) in by_side.items())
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
