# SPDX-License-Identifier: GPL-3.0-or-later
# Walks the window as a screen reader does (AT-SPI, pyatspi): names first, then a write made
# through accessibility actions alone. Usage: accessibility_check.py PORT
import subprocess
import sys
import time

import pyatspi

PORT = sys.argv[1]
NAMED_ROLES = {"push button", "combo box", "text", "check box", "radio button", "frame",
               "dialog"}
failures = []


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit(f"FAIL: {what} did not come")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "tavik":
            return app
    return None


def walk(node, depth=0):
    yield node
    if node.getRoleName() in ("list", "list item") or depth > 8:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role, name=None):
    for node in walk(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def value_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def act(node, action):
    actions = node.queryAction()
    for index in range(actions.nActions):
        if actions.getName(index).lower() == action.lower():
            actions.doAction(index)
            return
    sys.exit(f"FAIL: {node.getRoleName()} {node.name!r} has no action {action!r}")


app = wait_for("the window on the accessibility bus", application)
wait_for("the dialog", lambda: find(app, "dialog", "Maruna 4"))
wait_for("the panel's view", lambda: find(app, "frame", "Вид панели"))

# Every control and window has a name, and a list or a field is not named by what it shows.
seen = 0
for node in walk(app):
    role = node.getRoleName()
    if role not in NAMED_ROLES:
        continue
    seen += 1
    if not node.name.strip():
        failures.append(f"a {role} without a name")
    if role == "combo box":
        shown = [node.getChildAtIndex(i).name for i in range(node.childCount)
                 if node.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED)]
        if shown and node.name in shown:
            failures.append(f"a list named by its value {node.name!r}")
for name in ("Журнал обмена", "Вид панели"):
    if find(app, "frame", name) is None:
        failures.append(f"no window named {name!r}")
for name in ("Преобразователь", "COM port", "Строка 1", "Строка 8"):
    if find(app, "combo box", name) is None:
        failures.append(f"no list named {name!r}")
for name in ("Время индикации, с", "Кол-во экранов"):
    if find(app, "text", name) is None:
        failures.append(f"no field named {name!r}")
if find(app, "push button", "Больше") is None or find(app, "push button", "Меньше") is None:
    failures.append("the arrows have no names")
screen = find(app, "radio button", "Экран 1")
if screen is None or not screen.getState().contains(pyatspi.STATE_CHECKED):
    failures.append("no checked radio button 'Экран 1'")
view = find(app, "frame", "Вид панели")
lines = [node.name for node in walk(view) if node.name.startswith("Строка 1: ")]
if not lines:
    failures.append("the panel's view reads no line")
if seen < 20:
    failures.append(f"only {seen} named controls and windows were found")

# A write through accessibility actions alone: the port chosen, then "Запись".
ports = find(app, "combo box", "COM port")
entry = None
for index in range(ports.childCount):
    if ports.getChildAtIndex(index).name == PORT:
        entry = ports.getChildAtIndex(index)
if entry is None:
    sys.exit(f"FAIL: the port list offers no {PORT}")
act(entry, "press")
act(find(app, "push button", "Запись"), "press")


def outcome():
    for node in walk(app):
        if node.getRoleName() == "alert":
            texts = [child.name for child in walk(node)]
            return " ".join(texts)
    return None


said = wait_for("the write's box", outcome)
if "Запись прошла успешно" not in said:
    failures.append(f"the box says {said!r}")
for node in walk(app):
    if node.getRoleName() == "alert":
        act(find(node, "push button"), "press")
wait_for("the box to close", lambda: None if outcome() else True)

# "Найти табло…" by its key: the question names every port it would ask, and is read and
# answered as any box is. It is declined here, so that no port of the machine's is asked.
subprocess.run(["xdotool", "search", "--name", "^Maruna 4$", "windowfocus", "--sync", "key",
                "--clearmodifiers", "ctrl+f"], check=True)
question = wait_for("the search's question", outcome)
if PORT not in question:
    failures.append(f"the search's question does not name the port: {question!r}")
for node in walk(app):
    if node.getRoleName() == "alert":
        if find(node, "push button", "Искать") is None:
            failures.append("the search's question has no button 'Искать'")
        act(find(node, "push button", "Отмена"), "press")
wait_for("the question to close", lambda: None if outcome() else True)
if find(app, "dialog", "Поиск табло") is not None:
    failures.append("the search's window opened although the question was declined")

for failure in failures:
    print("FAIL:", failure)
print(f"{seen} named controls and windows; the write said {said!r}")
sys.exit(1 if failures else 0)
