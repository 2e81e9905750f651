#!/usr/bin/env python3
"""The program's folders as layers, as the README's layout draws them: each folder's sources
include only from their own folder and the folders below it, the window knows the runner only
by the headers it is built with (app/run_view.h and the plain headers beside it), and no header
includes itself through others."""
import os
import re
import sys

LAYERS = ["entry", "window", "app", "setup", "shell", "text", "platform"]  # from the top down
WINDOW_SEES_OF_APP = {"app/run_view.h", "app/final_lines.h", "app/exit_status.h"}
INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s+"([^"]+)"', re.M)


def sources(root):
    for layer in LAYERS:
        for folder, _, names in os.walk(os.path.join(root, layer)):
            for name in names:
                if name.endswith((".h", ".cpp", ".mm")):
                    path = os.path.relpath(os.path.join(folder, name), root)
                    with open(os.path.join(root, path), encoding="utf-8") as f:
                        yield path, INCLUDE.findall(f.read())


def upward(path, included):
    layer = path.split("/")[0]
    target = included.split("/")[0]
    if target not in LAYERS:
        return None  # generated or third-party
    if LAYERS.index(target) < LAYERS.index(layer):
        return f"{path} includes {included}, a layer above it"
    if layer == "window" and target in ("app", "setup") and included not in WINDOW_SEES_OF_APP:
        return f"{path} reaches past the run's view into {included}"
    return None


def cycle(graph):
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in graph.get(node, ()):
            if state.get(nxt) == "open":
                return trail + [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in graph:
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main():
    root = sys.argv[1]
    problems = []
    graph = {}
    for path, includes in sources(root):
        problems += [p for p in (upward(path, i) for i in includes) if p]
        if path.endswith(".h"):
            graph[path] = [i for i in includes if i.endswith(".h")]
    if found := cycle(graph):
        problems.append("headers include each other: " + " -> ".join(found))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
