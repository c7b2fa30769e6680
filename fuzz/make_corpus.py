#!/usr/bin/python3
"""Writes the seed corpus of the saved-block fuzzer: one small file per block that
the reader must handle. Run it again after changing a seed; the output is the same
on every run.

usage: fuzz/make_corpus.py [DIR]
  DIR  the folder the seeds go in, made when it is missing (default: fuzz/corpus
       next to this file); a seed's file there is replaced, nothing else touched
Exit status 0 when every seed is written, 1 for a folder it cannot write in, 2 for
a wrong call."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "lib"))
import bounded_file  # noqa: E402
from tool_main import BadInput, UsageError, run  # noqa: E402


def word(value):
    return struct.pack("<i", value)


def record(name, mute):
    return word(len(name)) + name + bytes([mute])


FULL = word(1001) + word(16)
END = word(0)
EXAMPLE = FULL + record(b"Kick\0", 1) + END  # the 22-byte block of one record

SEEDS = {
    "empty_block": word(0),
    "full_block_no_records": FULL + END,
    "one_record": EXAMPLE,
    "version_1000_one_record": word(1000) + record(b"Kick\0", 1) + END,
    "version_1002_no_position": word(1002) + record(b"Kick\0", 1) + END,
    "version_999_then_a_block": word(999) + EXAMPLE,
    "version_minus_1_then_a_block": word(-1) + EXAMPLE,
    "count_minus_1_ends_records": FULL + word(-1) + record(b"Kick\0", 1) + END,
    "equal_names_in_stored_order": FULL + record(b"Kick\0", 1) + record(b"Kick\0", 0) + END,
    "name_without_zero_byte": FULL + record(b"Snare", 0) + record(b"Kick", 0) + END,
    "name_continues_after_zero": FULL + record(b"Kick\0junk", 1) + END,
    "names_differ_in_case": FULL + record(b"kick\0", 1) + record(b"Kick\0", 2) + record(b"KICK\0", 3) + END,
    "machine_the_host_cannot_find": FULL + record(b"Hat\0", 1) + record(b"Kick\0", 1) + END,
    "bytes_after_terminator": EXAMPLE + record(b"Bass\0", 1) + END,
    "position_negative": word(1001) + word(-7) + record(b"Kick\0", 1) + END,
    "count_beyond_memory": FULL + word(0x7FFFFFFF) + b"Kick\0\x01" + END,
    "count_of_100_mib": FULL + word(100 << 20) + b"Kick\0\x01" + END,
    "count_of_2_mib": FULL + word(2 << 20) + b"Kick\0\x01" + END,
    "damaged_count_of_1_gib": word(1000) + bytes.fromhex("FFFFFF3F"),
    "count_at_the_name_limit": word(1000) + word(64 * 1024) + b"Kick\0\x01" + END,
    "count_above_the_name_limit": FULL + record(b"Kick\0", 1) + word(64 * 1024 + 1) + b"Hat\0\x01" + END,
    "stored_order_then_a_miss": FULL + b"".join(record(b"M%d\0" % i, i & 1) for i in (1, 2, 3, 9, 4, 5, 3)) + END,
    "song_of_64_machines": FULL + b"".join(record(b"Machine %02d\0" % i, i & 1) for i in range(64)) + END,
}

# Blocks that end early: inside version, pos, a count, a name, before the mute byte
# and before the terminator.
for cut in (2, 6, 10, 14, 17, 18):
    SEEDS["one_record_cut_after_%d_bytes" % cut] = EXAMPLE[:cut]


def main(argv):
    args = argv[1:]
    for arg in args:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    if len(args) > 1:
        raise UsageError(f"give one folder, not {len(args)}")
    target = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    if os.path.exists(target) and not os.path.isdir(target):
        raise BadInput(f"{target} is a file, not a folder for the seeds")
    try:
        os.makedirs(target, exist_ok=True)
        for name, block in sorted(SEEDS.items()):
            with open(os.path.join(target, name), "wb") as seed:
                seed.write(block)
    except OSError as error:
        raise BadInput(f"cannot write the seeds in {target}: {bounded_file.reason(error)}") from None
    return 0


if __name__ == "__main__":
    run(main, "fuzz/make_corpus.py", __doc__)
