// The bounded reader that every tool reads its files through: a file of its kind is
// read whole and unchanged, anything else is one line naming the path and why, and
// nothing is read more than one byte past the kind's limit, nor waited for.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/bounded_file.h"

namespace {

namespace fs = std::filesystem;
using kit::FileKind;

constexpr FileKind kNote{"note", 100};

// Gives each test a folder of its own, named by process id and test name so that runs side by side
// do not collide, and removes it with all it holds afterwards.
class BoundedFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("bounded_file_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned; binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir_;
};

TEST(SizeInWords, SaysALimitAsAPersonReadsIt) {
    const struct {
        std::size_t bytes;
        const char* words;
    } cases[] = {
        {0, "0 bytes"},           {1, "1 byte"},          {100, "100 bytes"},
        {1023, "1023 bytes"},     {1024, "1 KiB"},        {64 * 1024, "64 KiB"},
        {64 * 1024 + 1, "65537 bytes"}, {1024 * 1024, "1 MiB"}, {4 * 1024 * 1024 + 64 * 1024, "4 MiB 64 KiB"},
        {16 * 1024 * 1024, "16 MiB"},
    };
    // Units appear only where they come out exact: 65537 bytes is one more than 64 KiB and stays
    // in bytes, while 4 MiB and 64 KiB over is said in two units.
    for (const auto& c : cases) EXPECT_EQ(kit::SizeInWords(c.bytes), c.words) << c.bytes;
}

TEST_F(BoundedFile, AFileOfItsKindIsReadWholeAndUnchanged) {
    // The explicit length of 6 keeps the zero byte and what follows it; without it the string
    // would end after "a".
    const std::string text("a\0b\xFF\r\n", 6);
    // Sizes 0, 6 and 100: an empty file is accepted, and so is one exactly at the limit.
    for (const std::string& bytes : {std::string(), text, std::string(kNote.limit, 'x')}) {
        SCOPED_TRACE(bytes.size());
        const std::string path = Write("note.txt", bytes);
        // Both outputs start with stale content, so the checks below also show that success
        // replaces the old bytes and clears the old error.
        std::vector<std::uint8_t> read = {0xAA};
        std::string error = "unchanged";
        ASSERT_TRUE(kit::ReadBoundedFile(path, kNote, read, error)) << error;
        EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(kit::CheckBoundedFile(path, kNote, error)) << error;
    }
}

// Each refusal names the path; the bytes of a refused file are not handed on.
TEST_F(BoundedFile, AnythingElseIsNamedInOneLine) {
    const std::string pastLimit = Write("long.txt", std::string(kNote.limit + 1, 'x'));
    const std::string huge = (dir_ / "huge.txt").string();
    // Extending by truncate stores no data, so the file is cheap to make. The shift is done in
    // off_t because 5 << 30 does not fit a 32-bit int.
    ASSERT_EQ(truncate(Write("huge.txt", "").c_str(), off_t{5} << 30), 0) << "a sparse file of 5 GiB";
    const std::string pipe = (dir_ / "pipe").string();
    // A plain blocking open of this pipe for reading would wait for a writer that never comes, and
    // the test would hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << "a named pipe that nobody writes";
    const std::string folder = dir_.string();
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {pastLimit, pastLimit + " is larger than 100 bytes: not a note"},
        {huge, huge + " is larger than 100 bytes: not a note"},
        {pipe, pipe + " is a named pipe (FIFO), not a note"},
        {folder, folder + " is a folder, not a note"},
        {"/dev/zero", "/dev/zero is a device, not a note"},
        {"/dev/urandom", "/dev/urandom is a device, not a note"},
        {folder + "/none.txt", folder + "/none.txt: no such file"},
        {"", ": no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The leftover byte makes the later emptiness check prove that a refusal clears the
        // buffer.
        std::vector<std::uint8_t> read = {0xAA};
        std::string error;
        EXPECT_FALSE(kit::ReadBoundedFile(c.path, kNote, read, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(read.empty());
        EXPECT_FALSE(kit::CheckBoundedFile(c.path, kNote, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
