#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the controls of a running program that a screen reader cannot name.

Starts the program, finds it on the accessibility bus (AT-SPI), presses the
controls named with --press one after another (to open windows and pages),
and walks the accessible tree of every window of the program. A control is
anything a user can reach or act on: what has the focusable state, and every
button, box, slider, list and tab whatever its state. One without a name is
printed with its path; the exit status is 1 when there is any.

It needs an X server and a session bus with the accessibility bus on it, and
the Debian interpreter (python3-pyatspi is packaged for it, not for others):

    xvfb-run -a dbus-run-session -- /usr/bin/python3 scripts/check-accessible-names.py \\
        --press 训练中心 -- build/bin/vantrel

Qt publishes its tree only when asked: the script starts the program with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
"""

import argparse
import os
import subprocess
import sys
import time

import pyatspi

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_PAGE_TAB_LIST,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_SCROLL_BAR,
}
# Parts of a control that carry their parent's name, not controls of their own.
PART_ROLES = {pyatspi.ROLE_SCROLL_BAR}


def find_application(pid, timeout):
    """The program's accessible application, once it has shown up on the bus."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:  # an application leaving the bus as we look
                continue
        time.sleep(0.3)
    return None


def walk(node, path, visit, depth=0):
    if node is None or depth > 60:
        return
    visit(node, path)
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        walk(child, path + [label_of(child)], visit, depth + 1)


def label_of(node):
    try:
        name = node.name
    except Exception:
        name = ""
    return "%s「%s」" % (node.getRoleName(), name) if name else node.getRoleName()


def press(app, name):
    """Presses the first showing control called `name`; False when none is."""
    found = []

    def visit(node, _path):
        if found:
            return
        try:
            if node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
                action = node.queryAction()
                if action.nActions > 0:
                    found.append((node, action))
        except NotImplementedError:
            pass
        except Exception:
            pass

    for i in range(app.childCount):
        walk(app.getChildAtIndex(i), [], visit)
    if not found:
        return False
    node, action = found[0]
    action.doAction(0)
    return True


def unnamed_controls(app):
    missing = []

    def visit(node, path):
        try:
            role = node.getRole()
            state = node.getState()
        except Exception:
            return
        if role in PART_ROLES:
            return
        # A combo box's drop-down list is part of the box and read with it.
        try:
            if node.parent is not None and node.parent.getRole() == pyatspi.ROLE_COMBO_BOX:
                return
        except Exception:
            pass
        is_control = role in CONTROL_ROLES or (
            state.contains(pyatspi.STATE_FOCUSABLE)
            and role not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG,
                             pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL))
        if not is_control:
            return
        name = (node.name or "").strip()
        if not name:
            shown = "" if state.contains(pyatspi.STATE_SHOWING) else "（未显示）"
            missing.append(" > ".join(path) + shown)

    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        walk(window, [label_of(window)], visit)
    return missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--press", action="append", default=[],
                        help="name of a control to press before the walk (repeatable, in order)")
    parser.add_argument("--settle", type=float, default=1.5,
                        help="seconds to wait after starting and after each press")
    parser.add_argument("--timeout", type=float, default=30, help="seconds to wait for the program")
    parser.add_argument("command", nargs="+", help="the program and its arguments")
    args = parser.parse_args()

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    program = subprocess.Popen(args.command, env=env)
    try:
        app = find_application(program.pid, args.timeout)
        if app is None:
            print("the program did not show up on the accessibility bus", file=sys.stderr)
            return 2
        time.sleep(args.settle)
        for name in args.press:
            if not press(app, name):
                print("nothing showing is called %s" % name, file=sys.stderr)
                return 2
            time.sleep(args.settle)
        missing = unnamed_controls(app)
        for line in missing:
            print(line)
        print("%d controls without a name" % len(missing))
        return 1 if missing else 0
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()


if __name__ == "__main__":
    sys.exit(main())
