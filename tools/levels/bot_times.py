#!/usr/bin/env python3
"""Lets the bot play every level at every difficulty (the first of three seeds that wins) and
prints the win times as the markdown table of docs/levels.md."""
import json
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
QUORLEX = os.environ.get("QUORLEX", os.path.join(ROOT, "build", "default", "quorlex"))


def play(scene, difficulty, seed):
    out = subprocess.run([QUORLEX, "bot", "--scene", scene, "--difficulty", str(difficulty), "--seed", str(seed)],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def cell(scene, difficulty):
    for seed in (1, 2, 3):
        r = play(scene, difficulty, seed)
        if r["outcome"] == "won":
            return f"{r['time'] / 60:.1f}" + ("" if seed == 1 else f" (seed {seed})")
    return f"not won ({r['outcome']} {r['how']})".strip()


def main():
    levels = [f"Scene{n}" for n in range(21)] if len(sys.argv) < 2 else sys.argv[1:]
    print("| Level | " + " | ".join(f"difficulty {d}" for d in range(5)) + " |")
    print("|---|" + "---|" * 5)
    for scene in levels:
        print(f"| {scene} | " + " | ".join(cell(scene, d) for d in range(5)) + " |", flush=True)


if __name__ == "__main__":
    main()
