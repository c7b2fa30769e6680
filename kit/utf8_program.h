// A command-line program's words and output as UTF-8 text. On Windows its arguments
// are taken from the wide command line, not as bytes of the code page (where "é"
// is the single byte 0xE9), and its output leaves as those UTF-8 bytes unchanged, so
// that a path reaches the file and the terminal as it was typed; elsewhere the
// arguments are the bytes given, as they are.
#pragma once

#include <string>
#include <vector>

namespace kit {

// The arguments after the program's name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard output and error as bytes, no carriage return added on Windows, and a
// Windows console told to show them as UTF-8 (its code page restored at the exit).
void PrintUtf8();

}  // namespace kit
