// The block checker command: exit status 0 for a good block, 1 for a bad one or bad
// input, 2 for a wrong call; on bad input one line on the error stream naming the
// file, with nothing on the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/block_file.h"
#include "tools/blockcheck/check_command.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, the means to fill it with files, and one call that runs the
// command in-process and catches both of its streams as strings.
class CheckCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the path, so two tests of this fixture never share files.
        dir_ = fs::temp_directory_path() /
               ("check_command_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the full path, ready to be handed to the command. Binary mode keeps every byte as
    // given, and the temporary stream closes at the end of its statement, so the bytes are in the
    // file before the command opens it.
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // The arguments hold no program name: the first one is already the block file or an option.
    // Both strings are emptied first, so a test may call this repeatedly and judge each run's text
    // alone.
    int Run(std::initializer_list<const char*> args) {
        out_.clear();
        err_.clear();
        const std::vector<const char*> argv(args);
        return blockcheck::RunBlockCheck(static_cast<int>(argv.size()), argv.data(), out_, err_);
    }

    fs::path dir_;
    std::string out_;
    std::string err_;
};

// Laid out as version 1001 (E9 03), position 16, a count of 5, the name "Kick" with its zero byte,
// the value 1, and a count of 0 that ends the block: 4 + 4 + 4 + 5 + 1 + 4 = 22. The length is
// passed because the text holds zero bytes, at the first of which a plain literal would end.
const std::string kWorkedExample("\xE9\x03\0\0\x10\0\0\0\x05\0\0\0Kick\0\x01\0\0\0\0", 22);

TEST_F(CheckCommand, AGoodBlockGivesStatus0) {
    const std::string path = Write("song.blk", kWorkedExample);
    EXPECT_EQ(Run({path.c_str()}), blockcheck::kGoodBlock);
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the line.
    EXPECT_EQ(out_.rfind(path + ": 22 bytes\n", 0), 0u) << out_;
    EXPECT_EQ(err_, "");
}

TEST_F(CheckCommand, ABlockReadOtherwiseGivesStatus1AndTheReport) {
    // The last count starts at 18, after 4 + 4 + 4 + 5 + 1 bytes, so 21 bytes leave it three of
    // its four.
    const std::string path = Write("cut.blk", kWorkedExample.substr(0, 21));
    EXPECT_EQ(Run({path.c_str()}), blockcheck::kBadBlock);
    EXPECT_NE(out_.find("problem at offset 18: the count is cut off after 3 of its 4 bytes"), std::string::npos) << out_;
    EXPECT_EQ(err_, "");
}

// Whatever is no block file that can be read is named in one line, never read past
// the block file's limit: status 1, the verdict bad.
TEST_F(CheckCommand, BadInputGivesStatus1AndOneLineNamingTheFile) {
    const std::string missing = (dir_ / "missing.blk").string();
    const std::string folder = dir_.string();
    const std::string underFile = Write("notes.txt", "text") + "/song.blk";
    // One file on each side of the boundary: the limit itself must still be decoded, one byte more
    // must be refused.
    const std::string atLimit = Write("at_limit.blk", std::string(kit::kBlockFile.limit, '\0'));
    const std::string pastLimit = Write("past_limit.blk", std::string(kit::kBlockFile.limit + 1, '\0'));
    // Each expected line starts with the path just as it was given, a closing slash included.
    // /dev/zero never ends, so it has to be refused by its kind and not by reading it.
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {missing, missing + ": no such file"},
        {underFile, underFile + ": no such file (a part of the path is a file, not a folder)"},
        {folder, folder + " is a folder, not a block file"},
        {folder + "/", folder + "/ is a folder, not a block file"},
        {"/dev/zero", "/dev/zero is a device, not a block file"},
        {"/dev/null", "/dev/null is a device, not a block file"},
        {pastLimit, pastLimit + " is larger than 4 MiB 64 KiB: not a block file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Run({c.path.c_str()}), blockcheck::kBadInput);
        EXPECT_EQ(out_, "");
        EXPECT_EQ(err_, "block-check: " + c.line + "\n");
    }
    // A file of exactly the limit is a block file, decoded whole.
    EXPECT_EQ(Run({atLimit.c_str()}), blockcheck::kBadBlock);
    // 4 MiB and 64 KiB are 4194304 + 65536 = 4259840 bytes. By the help text a bad block and an
    // unreadable file share status 1, so it is the report on the output that shows the file was
    // decoded.
    EXPECT_EQ(out_.rfind(atLimit + ": 4259840 bytes\n", 0), 0u) << out_;
    EXPECT_EQ(err_, "");
}

TEST_F(CheckCommand, HelpPrintsTheUsageOnTheOutput) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        EXPECT_EQ(Run({help}), 0);
        EXPECT_EQ(out_.rfind("usage: block-check BLOCK-FILE\n", 0), 0u) << out_;
        // The line break inside the sentence is part of what is compared, so wrapping the help
        // text anew fails here.
        EXPECT_NE(out_.find("Exit status: 0 a good block, 1 a block with a problem or no block file that can\n"
                            "be read, 2 a wrong call.\n"),
                  std::string::npos);
        EXPECT_EQ(err_, "");
    }
}

// A wrong call names what is wrong and runs nothing.
TEST_F(CheckCommand, WrongArgumentsAreNamedWithStatus2) {
    // A good block, so that a command which ran in spite of the wrong call would show itself by a
    // report on the output.
    const std::string path = Write("song.blk", kWorkedExample);
    const struct {
        std::vector<const char*> args;
        std::string message;
    } cases[] = {
        {{}, "give one block file"},
        {{path.c_str(), path.c_str()}, "give one block file, not 2"},
        {{"--all"}, "unknown option --all"},
        {{"-x", path.c_str()}, "unknown option -x"},
        {{path.c_str(), "-x"}, "unknown option -x"},
        {{"--help", "extra"}, "--help takes no argument, not extra"},
        {{path.c_str(), "--help"}, "--help takes no argument, not " + path},
        {{"-h", "-h"}, "--help takes no argument, not -h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        out_.clear();
        err_.clear();
        // Called directly because Run takes only a braced list and these arguments are in a
        // vector; hence the two strings are cleared by hand above.
        EXPECT_EQ(blockcheck::RunBlockCheck(static_cast<int>(c.args.size()), c.args.data(), out_, err_),
                  blockcheck::kUsageMistake);
        EXPECT_EQ(out_, "");
        EXPECT_EQ(err_, "block-check: " + c.message + " (block-check --help shows the usage)\n");
    }
}

TEST_F(CheckCommand, AFileNamedLikeAnOptionFollowsTwoDashes) {
    const std::string path = Write("-odd.blk", kWorkedExample);
    // The argument itself must begin with a dash. A full path would begin with the folder and
    // never put the two dashes to the test.
    fs::current_path(dir_);
    EXPECT_EQ(Run({"--", "-odd.blk"}), blockcheck::kGoodBlock) << err_;
    EXPECT_EQ(out_.rfind("-odd.blk: 22 bytes\n", 0), 0u) << out_;
}

TEST_F(CheckCommand, TheEmptyBlockOfAVersion0HostGivesStatus0AndAnEmptyFile1) {
    // Four zero bytes are a version word of 0, a whole block in itself; a file of no bytes at all,
    // below, is a bad one.
    const std::string block = Write("v0.blk", std::string(4, '\0'));
    EXPECT_EQ(Run({block.c_str()}), blockcheck::kGoodBlock);
    EXPECT_NE(out_.find("good: the empty block that the machine writes while its host reports version 0"),
              std::string::npos) << out_;
    const std::string empty = Write("lost.blk", "");
    EXPECT_EQ(Run({empty.c_str()}), blockcheck::kBadBlock);
    EXPECT_NE(out_.find("the file is empty, which is not the empty block"), std::string::npos) << out_;
}

// Only the length of what lies after the block is taken from the file.
TEST_F(CheckCommand, CountsTheBytesAfterTheBlockInAFile) {
    const std::string path = Write("long.blk", kWorkedExample + std::string(100000, '\xAA'));
    EXPECT_EQ(Run({path.c_str()}), blockcheck::kBadBlock);
    EXPECT_EQ(out_.rfind(path + ": 100022 bytes\n", 0), 0u) << out_;
    // The block's own 22 bytes fill offsets 0 to 21, so the surplus starts at 22, and 22 + 100000
    // gives the size in the first line.
    EXPECT_NE(out_.find("problem at offset 22: 100000 bytes after the terminator, which a reader never reads"),
              std::string::npos) << out_;
}

}  // namespace
