# Reads the text field of a running program as an assistive tool does,
# through the accessibility bus (pyatspi): finds the first object of role
# "text" in the program whose process id is given, and prints what it
# reads, one "key=value" a line; texts as the hexadecimal of their UTF-8.
#
#   read_text_field.py PID SECONDS CARET INSERT_AT OFFSET...
#
# SECONDS bounds each wait (for the field to show on the bus, for an
# event); for each OFFSET the line (from its start and from the line break
# before it), the word (from its start and from the word end before it)
# and the box of its character are read too, and the boxes of the caret's
# character and the next, and the characters at their points and right of
# the caret's line. Then,
# as a tool acts: the caret is put at CARET (or one further, again and
# again, until the move is told: the bridge tells only events that it
# knows a listener of), and "xyz" inserted at INSERT_AT; the events told
# and what is read after are printed. Exits 1 when no field was found in
# time.
import sys
import time

from gi.repository import GLib
import pyatspi


def find_field(accessible, depth=0):
    if accessible is None or depth > 40:
        return None
    try:
        if accessible.getRole() == pyatspi.ROLE_TEXT:
            return accessible
        for i in range(accessible.childCount):
            found = find_field(accessible.getChildAtIndex(i), depth + 1)
            if found is not None:
                return found
    except Exception:  # an object gone while it is walked
        return None
    return None


def program_field(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        program = desktop.getChildAtIndex(i)
        try:
            if program is not None and program.get_process_id() == pid:
                return find_field(program)
        except Exception:
            pass
    return None


def hexed(text):
    return text.encode("utf-8").hex()


events = []


def on_event(event):
    events.append((event.type, event.detail1, event.detail2))


def wait_for_event(kind, seconds):
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        for e in events:
            if e[0] == kind:
                return e
        if not context.iteration(False):
            time.sleep(0.01)
    return None


def act(field, caret, insert_at, seconds):
    text = field.queryText()
    pyatspi.Registry.registerEventListener(on_event, "object:text-caret-moved", "object:text-changed")
    deadline = time.monotonic() + seconds
    target = caret
    moved = None
    while moved is None and time.monotonic() < deadline:
        del events[:]
        text.setCaretOffset(target)
        moved = wait_for_event("object:text-caret-moved", 0.5)
        if moved is None:
            target = caret + 1 if target == caret else caret
    print("caret_set=%d" % target)
    print("caret_event=%s" % ("none" if moved is None else moved[1]))
    print("caret_after=%d" % text.caretOffset)
    del events[:]
    field.queryEditableText().insertText(insert_at, "xyz", 3)
    inserted = wait_for_event("object:text-changed:insert", seconds)
    print("insert_event=%s" % ("none" if inserted is None else "%d,%d" % (inserted[1], inserted[2])))
    print("count_after=%d" % text.characterCount)
    print("inserted=" + hexed(text.getText(insert_at, insert_at + 3)))


def boxes(field, text):
    # Where the caret's character and the next are drawn, on the screen and
    # in the window, and what lies at their points, as a magnifier asks.
    caret = text.caretOffset
    for n in (caret, caret + 1):
        print("box@%d=%d,%d,%d,%d" % ((n,) + tuple(text.getCharacterExtents(n, pyatspi.DESKTOP_COORDS))))
    x, y, w, h = text.getCharacterExtents(caret, pyatspi.DESKTOP_COORDS)
    print("at_box=%d" % text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS))
    wx, wy, ww, wh = text.getCharacterExtents(caret, pyatspi.WINDOW_COORDS)
    print("window_box=%d,%d,%d,%d" % (wx, wy, ww, wh))
    print("at_window_box=%d" % text.getOffsetAtPoint(wx + ww // 2, wy + wh // 2, pyatspi.WINDOW_COORDS))
    fx, fy, fw, fh = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print("field=%d,%d,%d,%d" % (fx, fy, fw, fh))
    print("at_outside=%d" % text.getOffsetAtPoint(fx + fw + 40, fy + fh + 40, pyatspi.DESKTOP_COORDS))
    print("right_of_line=%d" % text.getOffsetAtPoint(min(x + 300, fx + fw - 20), y + h // 2, pyatspi.DESKTOP_COORDS))
    top = field
    while top.parent is not None and top.parent.getRole() != pyatspi.ROLE_APPLICATION:
        top = top.parent
    tx, ty, _, _ = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print("window=%d,%d" % (tx, ty))


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2])
    deadline = time.monotonic() + seconds
    caret = int(sys.argv[3])
    insert_at = int(sys.argv[4])
    offsets = [int(a) for a in sys.argv[5:]]
    field = program_field(pid)
    while field is None and time.monotonic() < deadline:
        time.sleep(0.2)
        field = program_field(pid)
    if field is None:
        print("found=no")
        return 1
    text = field.queryText()
    print("found=yes")
    print("role=" + field.getRoleName())
    print("name=" + hexed(field.name))
    print("interfaces=" + ",".join(sorted(field.get_interfaces())))
    print("count=%d" % text.characterCount)
    print("caret=%d" % text.caretOffset)
    selections = [text.getSelection(i) for i in range(text.getNSelections())]
    print("selections=" + ";".join("%d,%d" % (s[0], s[1]) for s in selections))
    print("text=" + hexed(text.getText(0, -1)))
    for offset in offsets:
        print("character@%d=%d" % (offset, text.getCharacterAtOffset(offset)))
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        print("line@%d=%d,%d,%s" % (offset, start, end, hexed(line)))
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_END)
        print("lineend@%d=%d,%d,%s" % (offset, start, end, hexed(line)))
        word, start, end = text.getStringAtOffset(offset, pyatspi.TEXT_GRANULARITY_WORD)
        print("word@%d=%d,%d,%s" % (offset, start, end, hexed(word)))
        word, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_WORD_END)
        print("wordend@%d=%d,%d,%s" % (offset, start, end, hexed(word)))
        print("box@%d=%d,%d,%d,%d" % ((offset,) + tuple(text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS))))
    boxes(field, text)
    act(field, caret, insert_at, seconds)
    return 0


sys.exit(main())
