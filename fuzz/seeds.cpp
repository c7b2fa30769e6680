// The seed corpus of the saved-block fuzzer (fuzz/corpus): one small file per block
// that the reader must handle, each made by the kit's block builder, as every test
// makes its blocks. The output is the same on every run.
//   fuzz_seeds DIR           writes every seed into DIR, which must exist
//   fuzz_seeds --check DIR   names each seed that DIR lacks or holds otherwise, and
//                            each file of DIR that is no seed; status 1 if there is any
// The native tests run the check on fuzz/corpus; after changing a seed, write the
// corpus anew with `cmake --build build/native --target fuzz-corpus`.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/block.h"
#include "kit/block_file.h"

namespace {

using kit::Block;
using Seeds = std::map<std::string, std::vector<std::uint8_t>>;

// Version 1001, position 16: the start of every full block below.
Block Full() { return Block().Version().Pos(16); }

// The worked example: the 22-byte block of one record.
Block Example() { return Full().Record("Kick", 1).Terminator(); }

Seeds MakeSeeds() {
    const std::string kickWithZero("Kick\0", 5);
    Seeds seeds = {
        {"empty_block", Block().Word(0).bytes},
        {"full_block_no_records", Full().Terminator().bytes},
        {"one_record", Example().bytes},
        {"version_1000_one_record", Block().Version(1000).Record("Kick", 1).Terminator().bytes},
        {"version_1002_no_position", Block().Version(1002).Record("Kick", 1).Terminator().bytes},
        {"version_999_then_a_block", Block().Version(999).Raw(Example().bytes).bytes},
        {"version_minus_1_then_a_block", Block().Version(-1).Raw(Example().bytes).bytes},
        {"count_minus_1_ends_records", Full().Word(-1).Record("Kick", 1).Terminator().bytes},
        {"equal_names_in_stored_order", Full().Record("Kick", 1).Record("Kick", 0).Terminator().bytes},
        {"name_without_zero_byte", Full().RecordDeclaring(5, "Snare", 0).RecordDeclaring(4, "Kick", 0).Terminator().bytes},
        {"name_continues_after_zero", Full().RecordDeclaring(9, std::string("Kick\0junk", 9), 1).Terminator().bytes},
        {"names_differ_in_case", Full().Record("kick", 1).Record("Kick", 2).Record("KICK", 3).Terminator().bytes},
        {"machine_the_host_cannot_find", Full().Record("Hat", 1).Record("Kick", 1).Terminator().bytes},
        {"bytes_after_terminator", Example().Record("Bass", 1).Terminator().bytes},
        {"position_negative", Block().Version().Pos(-7).Record("Kick", 1).Terminator().bytes},
        // Counts that promise more than the block holds, and the name limit of 64 KiB.
        {"count_beyond_memory", Full().RecordDeclaring(0x7FFFFFFF, kickWithZero, 1).Terminator().bytes},
        {"count_of_100_mib", Full().RecordDeclaring(100 << 20, kickWithZero, 1).Terminator().bytes},
        {"count_of_2_mib", Full().RecordDeclaring(2 << 20, kickWithZero, 1).Terminator().bytes},
        {"damaged_count_of_1_gib", Block().Version(1000).Word(0x3FFFFFFF).bytes},
        {"count_at_the_name_limit", Block().Version(1000).RecordDeclaring(64 * 1024, kickWithZero, 1).Terminator().bytes},
        {"count_above_the_name_limit",
         Full().Record("Kick", 1).RecordDeclaring(64 * 1024 + 1, std::string("Hat\0", 4), 1).Terminator().bytes},
    };
    Block miss = Full();
    for (int i : {1, 2, 3, 9, 4, 5, 3}) miss.Record("M" + std::to_string(i), static_cast<std::uint8_t>(i & 1));
    seeds["stored_order_then_a_miss"] = miss.Terminator().bytes;
    Block song = Full();
    for (int i = 0; i < 64; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Machine %02d", i);
        song.Record(name, static_cast<std::uint8_t>(i & 1));
    }
    seeds["song_of_64_machines"] = song.Terminator().bytes;
    // Blocks that end early: inside the version, the position, a count, a name,
    // before the mute byte and before the terminator.
    for (int cut : {2, 6, 10, 14, 17, 18})
        seeds["one_record_cut_after_" + std::to_string(cut) + "_bytes"] = Example().Cut(static_cast<std::size_t>(cut)).bytes;
    return seeds;
}

int Write(const Seeds& seeds, const std::string& folder) {
    for (const auto& [name, bytes] : seeds) {
        std::string error;
        if (!kit::WriteBlockFile(folder + "/" + name, bytes, error)) {
            std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

int Check(const Seeds& seeds, const std::string& folder) {
    int faults = 0;
    for (const auto& [name, bytes] : seeds) {
        std::vector<std::uint8_t> held;
        std::string error;
        if (!kit::ReadBlockFile(folder + "/" + name, held, error)) {
            std::printf("seed %s: %s\n", name.c_str(), error.c_str());
            ++faults;
        } else if (held != bytes) {
            std::printf("seed %s: the file holds %zu bytes that are not the seed's %zu\n", name.c_str(), held.size(),
                        bytes.size());
            ++faults;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!seeds.count(name)) {
            std::printf("%s: no seed of that name\n", name.c_str());
            ++faults;
        }
    }
    std::printf("%zu seeds, %d fault(s) in %s\n", seeds.size(), faults, folder.c_str());
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first != "--check" && first != "--help" && kit::IsFolder(first)) return Write(MakeSeeds(), first);
    if (argc == 3 && first == "--check" && kit::IsFolder(argv[2])) return Check(MakeSeeds(), argv[2]);
    std::fprintf(argc == 2 && first == "--help" ? stdout : stderr, "usage: fuzz_seeds DIR | fuzz_seeds --check DIR\n");
    return argc == 2 && first == "--help" ? 0 : 2;
}
