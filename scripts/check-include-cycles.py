#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when the folders of the tree include each other in a circle.

Every folder is one library (its tests/ folder one more), so a circle between
folders is a circle between libraries: neither can be built, tested or
understood without the other. Reads the quoted includes of every tracked C++
file, resolves each to the file it names, and looks for a cycle in the graph
of folders. Prints every cycle found with the include lines that make it.

    scripts/check-include-cycles.py [REPO]
"""

import os
import re
import subprocess
import sys

CPP_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Folders named in includes ("kit/jcbutton.h") are relative to these roots.
INCLUDE_ROOTS = ("ui",)


def tracked_files(repo):
    out = subprocess.run(["git", "-C", repo, "ls-files", "-z"], check=True, capture_output=True).stdout
    return [p for p in out.decode("utf-8").split("\0") if p.endswith(CPP_SUFFIXES)]


def resolve(includer, name, tracked, by_basename):
    """The tracked file an include names, None for a generated or system
    file, or a list when a bare name fits several files."""
    here = os.path.dirname(includer)
    for base in (here, *INCLUDE_ROOTS):
        candidate = os.path.normpath(os.path.join(base, name))
        if candidate in tracked:
            return candidate
    if "/" in name:
        matches = [p for p in tracked if p.endswith("/" + name)]
    else:
        matches = by_basename.get(name, [])
    if len(matches) == 1:
        return matches[0]
    return matches or None


def folder_graph(repo):
    files = tracked_files(repo)
    tracked = set(files)
    by_basename = {}
    for path in files:
        by_basename.setdefault(os.path.basename(path), []).append(path)

    edges = {}  # (from folder, to folder) -> first include line making it
    ambiguous = []
    for path in files:
        with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(path, m.group(1), tracked, by_basename)
                if isinstance(target, list):
                    ambiguous.append(f"{path}:{number}: \"{m.group(1)}\" could be any of {', '.join(target)}")
                    continue
                if target is None:
                    continue
                src, dst = os.path.dirname(path), os.path.dirname(target)
                if src != dst:
                    edges.setdefault((src, dst), f"{path}:{number}: {line.strip()}")
    return edges, ambiguous


def strongly_connected(nodes, successors):
    """Tarjan's algorithm, iterative so that deep trees cannot overflow."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(successors[root]))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(successors[nxt])))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(component)
    return result


def cycle_through(start, members, successors):
    """One closed path from start back to start inside a component."""
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in successors[node]:
            if nxt == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if nxt in members and nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return [start, start]


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    edges, ambiguous = folder_graph(repo)
    nodes = sorted({n for edge in edges for n in edge})
    successors = {n: sorted(dst for (src, dst) in edges if src == n) for n in nodes}

    failed = False
    for message in ambiguous:
        print(f"ambiguous include: {message}", file=sys.stderr)
        failed = True
    for component in strongly_connected(nodes, successors):
        if len(component) < 2:
            continue
        failed = True
        members = set(component)
        path = cycle_through(min(component), members, successors)
        print(f"include cycle: {' -> '.join(path)}", file=sys.stderr)
        for src, dst in zip(path, path[1:]):
            print(f"    {edges[(src, dst)]}", file=sys.stderr)
        if len(component) > len(path) - 1:
            print(f"    (the circle also takes in: {', '.join(sorted(members - set(path)))})", file=sys.stderr)
    if failed:
        return 1
    print(f"include folders: {len(nodes)} folders, {len(edges)} dependencies, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
