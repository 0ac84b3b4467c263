#!/usr/bin/env python3
"""Instructions per page of callgrind files of bench/callgrind/program-run, side by side.

A page is one slot drawn (plotter::SlotInput::DrawSlot). Prints, per file: all instructions, the
program's (all but the stand-in's library), the stand-in's, and the inclusive cost of a few
functions, each per page; then the functions whose own cost per page differs most between the
first file and each other one.
usage: bench/callgrind/per-page.py BEFORE.cg.1 AFTER.cg.1 [...]
"""
import collections
import re
import sys

PAGE = 'plotter::SlotInput::DrawSlot()'
SHOWN = [
    ('slot drawn', r'^plotter::SlotDrawer::draw\(\)$'),
    ('full recomposition, a call', r'^plotter::PictureComposer::Redraw\(\)$'),
    ('painter strokes', r'^plotter::TraceDrawer::strokePolyline'),
    ('labels over the strips', r'^plotter::SlotInput::reblendStrip'),
    ('plotter repaint, a call', r'^plotter::PlotterWidget::paintEvent'),
]


def parse(path):
    names, objects = {}, {}
    own, inclusive, calls, object_of = (collections.Counter(), collections.Counter(),
                                        collections.Counter(), {})
    function = callee = obj = None
    in_call = False

    def name(table, text):
        match = re.match(r'\((\d+)\)(?: (.*))?', text)
        if not match:
            return text
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table.get(match.group(1))

    with open(path, errors='replace') as lines:
        for line in lines:
            line = line.rstrip('\n')
            if line.startswith('ob='):
                obj = name(objects, line[3:])
            elif line.startswith('fn='):
                function = name(names, line[3:])
                object_of[function] = obj
            elif line.startswith('cob='):
                name(objects, line[4:])
            elif line.startswith('cfn='):
                callee = name(names, line[4:])
            elif line.startswith('calls='):
                calls[callee] += int(line[6:].split()[0])
                in_call = True
            elif line and (line[0].isdigit() or line[0] in '+-*'):
                parts = line.split()
                if len(parts) < 2:
                    continue
                cost = int(parts[1])
                if in_call:
                    in_call = False
                    if callee != function:
                        inclusive[function] += cost
                else:
                    own[function] += cost
                    inclusive[function] += cost
    return own, inclusive, calls, object_of


def main():
    runs = [(path, parse(path)) for path in sys.argv[1:]]
    for path, (own, inclusive, calls, object_of) in runs:
        pages = calls[PAGE]
        everything = sum(own.values())
        standin = sum(v for k, v in own.items() if 'standin' in (object_of.get(k) or ''))
        print(f'{path}: {pages} pages; per page: all {everything / pages:,.0f}, '
              f'program {(everything - standin) / pages:,.0f}, stand-in {standin / pages:,.0f}')
        for label, pattern in SHOWN:
            keys = [k for k in inclusive if re.search(pattern, k)]
            total = sum(inclusive[k] for k in keys)
            count = sum(calls[k] for k in keys)
            per = total / count if 'a call' in label and count else total / pages
            print(f'    {label}: {per:,.0f} ({count} calls)')
    before_path, (before, _, before_calls, _) = runs[0]
    for path, (after, _, after_calls, _) in runs[1:]:
        print(f'own cost per page, {path} against {before_path}:')
        rows = []
        for key in set(before) | set(after):
            old = before.get(key, 0) / before_calls[PAGE]
            new = after.get(key, 0) / after_calls[PAGE]
            rows.append((new - old, old, new, key))
        for diff, old, new, key in sorted(rows, key=lambda r: -abs(r[0]))[:20]:
            print(f'    {diff:+10,.0f} {old:10,.0f} {new:10,.0f}  {key[:100]}')


if __name__ == '__main__':
    main()
