// Reading and replacing files on disk: bounded reads, and a replacement that leaves either the old
// contents or the new ones, whatever happens to the writer.
#include "files/disk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

class Disk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "trx1-disk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static Bytes Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void Put(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Files in the folder other than the targets: temporaries left behind.
    std::vector<std::string> Leftovers(const std::string& target) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(files::TemporaryPrefix(target), 0) == 0)
                names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
};

TEST_F(Disk, ReplacingKeepsTheBytesBeyondTheHeadAndGrowsAShortFile) {
    const std::string target = Path("a.gsm");
    Put(target, Bytes(10, 'x'));
    files::ReplaceFile(target, Bytes(4, 'n'));
    EXPECT_EQ(Contents(target), (Bytes{'n', 'n', 'n', 'n', 'x', 'x', 'x', 'x', 'x', 'x'}));
    files::ReplaceFile(target, Bytes(12, 'm'));
    EXPECT_EQ(Contents(target), Bytes(12, 'm'));
    const std::string fresh = Path("new.gsm");
    files::ReplaceFile(fresh, Bytes(3, 'f'));
    EXPECT_EQ(Contents(fresh), Bytes(3, 'f'));
    EXPECT_TRUE(Leftovers("a.gsm").empty());
}

TEST_F(Disk, ReplacingKeepsThePermissionsAndWritesThroughASymbolicLink) {
    const std::string target = Path("a.gsm");
    Put(target, Bytes(528, 'o'));
    ::chmod(target.c_str(), 0640);
    files::ReplaceFile(target, Bytes(528, 'n'));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A chain of two links, one of them relative: the file at its end is replaced, the links stay.
    fs::create_directory(dir_ / "real");
    const std::string real = Path("real/default.gsm");
    Put(real, Bytes(528, 'o'));
    fs::create_symlink("real/default.gsm", dir_ / "middle.gsm");
    fs::create_symlink(dir_ / "middle.gsm", dir_ / "link.gsm");
    files::ReplaceFile(Path("link.gsm"), Bytes(528, 'n'));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.gsm"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "middle.gsm"));
    EXPECT_EQ(Contents(real), Bytes(528, 'n'));
}

TEST_F(Disk, AFailedWriteLeavesTheOldContentsAndNoTemporary) {
    const std::string target = Path("a.gsm");
    Put(target, Bytes(528, 'o'));
    // In a child whose files may not grow beyond 100 bytes: the write fails half-way.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            files::ReplaceFile(target, Bytes(528, 'n'));
        } catch (const files::FileError& e) {
            ::_exit(e.path() == target ? 3 : 4);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // reported, with the path
    EXPECT_EQ(Contents(target), Bytes(528, 'o'));
    EXPECT_TRUE(Leftovers("a.gsm").empty());

    // A folder that does not exist: nothing is made.
    EXPECT_THROW(files::ReplaceFile(Path("none/a.gsm"), Bytes(4, 'n')), files::FileError);
}

TEST_F(Disk, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    const std::string target = Path("default.gsm");
    const Bytes first(528, 'A');
    const Bytes second(528, 'B');
    files::ReplaceFile(target, first);
    std::mt19937 random(12);
    int mixtures = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two contents in turn until it is killed.
            for (int i = 0;; ++i)
                files::ReplaceFile(target, i % 2 ? first : second);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Bytes now = Contents(target);
        if (now != first && now != second) ++mixtures;
    }
    EXPECT_EQ(mixtures, 0);
    // What killed saves left behind goes with the next save.
    files::ReplaceFile(target, first);
    EXPECT_TRUE(Leftovers("default.gsm").empty());
    EXPECT_EQ(Contents(target), first);
}

TEST_F(Disk, ReadingStopsAtTheLargestFileOfItsKind) {
    const std::string target = Path("huge.gsm");
    {
        std::ofstream out(target, std::ios::binary);
        out << "ABCD";
    }
    fs::resize_file(target, std::uintmax_t{256} << 20); // a sparse 256 MiB file
    const auto bytes = files::ReadFile(target, 528);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->size(), 528u);
    EXPECT_EQ((*bytes)[0], 'A');
    EXPECT_EQ((*bytes)[527], 0);

    EXPECT_FALSE(files::ReadFile(Path("none.gsm"), 528).has_value());
    Put(Path("short.gsm"), Bytes(100, 's'));
    EXPECT_EQ(files::ReadFile(Path("short.gsm"), 528)->size(), 100u);
    EXPECT_THROW(files::ReadFile(dir_.string(), 528), files::FileError);
}

} // namespace
