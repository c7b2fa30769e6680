// What the tests of the About window share: the header every text begins with, the
// text of a machine as the window shows it, and its lines after the header.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "machine/about_text.h"
#include "machine/bounded_text.h"
#include "machine/machine_name.h"
#include "tests/unit/machine_fixture.h"

using About = MachineTest;

inline const std::string kHeader = std::string(kMachineName) + " " KEEPER_VERSION
                                   "\n"
                                   "Keeps in the song which of its machines are muted, and the song position,\n"
                                   "and puts them back when the song is loaded.\n\n";

inline std::string AboutOf(const KeeperMachine& machine) {
    char buffer[kAboutTextSize];
    BoundedText text(buffer);
    machine.WriteAbout(text);
    EXPECT_FALSE(text.Cut());
    return std::string(text.View());
}

// The lines of the text after the header.
inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = text.compare(0, kHeader.size(), kHeader) == 0 ? kHeader.size() : 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
