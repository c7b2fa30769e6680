"""How every Python tool here ends: main's result is the exit status, Ctrl-C is 130,
and a fault of the tool itself is one line naming the tool, never a traceback."""

import sys


def run(main, tool):
    try:
        sys.exit(main(sys.argv))
    except KeyboardInterrupt:
        sys.exit(130)
    except Exception as error:  # a fault of this tool: one line, not a traceback
        print(f"{tool}: unexpected error, a fault of this tool: {error!r}", file=sys.stderr)
        sys.exit(2)
