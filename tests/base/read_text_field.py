# Reads the text field of a running program as an assistive tool does,
# through the accessibility bus (pyatspi): finds the first object of role
# "text" in the program whose process id is given, and prints what it
# reads, one "key=value" a line; texts as the hexadecimal of their UTF-8.
#
#   read_text_field.py PID SECONDS OFFSET...
#
# SECONDS bounds the wait for the field to show on the bus; for each
# OFFSET the line and the word there are read too. Exits 1 when no field
# was found in time.
import sys
import time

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


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + float(sys.argv[2])
    offsets = [int(a) for a in sys.argv[3:]]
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
        word, start, end = text.getStringAtOffset(offset, pyatspi.TEXT_GRANULARITY_WORD)
        print("word@%d=%d,%d,%s" % (offset, start, end, hexed(word)))
    return 0


sys.exit(main())
