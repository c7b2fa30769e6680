// Windows' reserved device names, which the Windows tools refuse as file names: the
// last part of a path, up to its extension, in any letter case.
#include <gtest/gtest.h>

#include "kit/device_names.h"

namespace {

TEST(ReservedDeviceName, NamesTheDeviceThatANameIsOnWindows) {
    const struct {
        const char* path;
        const char* device;
    } cases[] = {
        {"nul", "NUL"},
        {"NUL.blk", "NUL"},
        {"Aux.session", "AUX"},
        {"con.tar.gz", "CON"},
        {"prn", "PRN"},
        {"com1", "COM1"},
        {"COM9.txt", "COM9"},
        {"lpt1", "LPT1"},
        {"Lpt9.blk", "LPT9"},
        {"songs/nul.blk", "NUL"},
        {"C:\\songs\\aux", "AUX"},
        {"C:nul", "NUL"},
        {"nul .blk", "NUL"},
        {"nul:", "NUL"},
        {"null.blk", ""},
        {"console.blk", ""},
        {"nul_song.blk", ""},
        {"com0", ""},
        {"com10", ""},
        {"lpt", ""},
        {"auxiliary.session", ""},
        {"nul/song.blk", ""},
        {".nul", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::ReservedDeviceName(c.path), c.device) << c.path;
}

}  // namespace
