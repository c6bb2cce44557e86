#!/usr/bin/env python3
"""Include circles among the files of a folder and its sub-folders.

A file's header and source are one node (Thing.h and Thing.cpp are "Thing");
a source without a header of its own (ThingPrint.cpp) is part of the node
whose header it includes first, the one whose functions it defines. A -> B
when a file of A includes B.h. Every group of nodes that reach each
other through their includes (a strongly connected group of more than one)
is printed with its size and, per node, the includes that keep it in the
group.

  scripts/include-circles.py navigation/objects
  scripts/include-circles.py app/ui --top     # the folder itself, not below
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def nodes_of(root, folder, top_only):
    nodes = {}
    for here, dirs, files in os.walk(os.path.join(root, folder)):
        dirs[:] = sorted(d for d in dirs if d not in ('tests', 'build') and not d.startswith('.'))
        if top_only and os.path.normpath(here) != os.path.normpath(os.path.join(root, folder)):
            continue
        for name in sorted(files):
            stem, ext = os.path.splitext(name)
            if ext not in ('.h', '.cpp'):
                continue
            node = os.path.relpath(os.path.join(here, stem), root)
            with open(os.path.join(here, name), encoding='utf-8', errors='replace') as f:
                included = INCLUDE.findall(f.read())
            own = included[0] if included else ''
            if ext == '.cpp' and not os.path.exists(os.path.join(here, stem + '.h')) \
                    and own.endswith('.h') and os.path.exists(os.path.join(root, own)) \
                    and os.path.normpath(own).startswith(os.path.normpath(folder) + os.sep):
                node = own[:-2]
            edges = nodes.setdefault(node, set())
            for inc in included:
                if inc.endswith('.h') and inc[:-2] != node:
                    edges.add(inc[:-2])
    for node in nodes:
        nodes[node] = {n for n in nodes[node] if n in nodes}
    return nodes


def circles(nodes):
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(nodes[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    sys.setrecursionlimit(100000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return sorted(out, key=lambda g: (-len(g), g))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('folder')
    parser.add_argument('--root', default='.', help='the tree the include paths start from')
    parser.add_argument('--top', action='store_true', help='only the folder, not its sub-folders')
    args = parser.parse_args()
    nodes = nodes_of(args.root, args.folder, args.top)
    groups = circles(nodes)
    for group in groups:
        print(f'{len(group)} files in a circle:')
        for node in group:
            print(f'  {node} -> {" ".join(sorted(n for n in nodes[node] if n in group))}')
    if not groups:
        print(f'no include circle among the {len(nodes)} files of {args.folder}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
