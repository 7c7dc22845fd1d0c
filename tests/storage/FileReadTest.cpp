#include "TempFolder.h"
#include "storage/FileRead.h"
#include "storage/TextFileRead.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(FileRead, ReadsWholeFilesAndEmptyOnes)
{
    TempFolder folder;
    const std::string text(200000, 'x');
    WriteFile(folder / "note.txt", text + "end");
    WriteFile(folder / "empty.txt", "");
    std::vector<std::uint8_t> bytes{1, 2, 3};

    ASSERT_TRUE(ReadWholeFile(folder / "note.txt", bytes).Ok());
    EXPECT_EQ(bytes, Bytes(text + "end"));
    ASSERT_TRUE(ReadWholeFile(folder / "empty.txt", bytes).Ok());
    EXPECT_TRUE(bytes.empty());
}

// A file written to while it is read is given up, not shown half old, half new: grown (its
// tail would be lost at the next save), shrunk, or rewritten at the same size.
TEST(FileRead, AFileChangedWhileItIsReadIsGivenUp)
{
    TempFolder folder;
    const std::string path = folder / "note.txt";
    const struct {
        const char* name;
        void (*change)(const std::string& path);
    } cases[] = {
        {"grown", [](const std::string& p) { WriteFile(p, "0123456789 and a tail"); }},
        {"shrunk", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 3), 0); }},
        {"same size",
         [](const std::string& p) {
             const struct timespec later[2] = {{0, UTIME_OMIT}, {1, 0}};
             WriteFile(p, "9876543210");
             ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), later, 0), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, "0123456789");
        FileForReading file;
        ASSERT_TRUE(file.Open(path).Ok());
        std::vector<std::uint8_t> buffer(4);
        bool changed = false;
        const ReadResult result = file.ReadInPieces(
            buffer, [](std::size_t) {},
            [&](std::span<const std::uint8_t> piece, bool, std::size_t& used) {
                if (!changed)
                    c.change(path);
                changed = true;
                used = piece.size();
                return true;
            });
        EXPECT_EQ(result.failure, ReadFailure::Changed);
    }
}

// Each reading of an open file is of that file from its start, whatever was put under its name.
// Losing its name changes the file's time of change: it is read again once its state is taken
// again, as after any change.
TEST(FileRead, AnOpenFileIsReadAgainNotItsName)
{
    TempFolder folder;
    const std::string path = folder / "note.txt";
    WriteFile(path, "first file");
    FileForReading file;
    ASSERT_TRUE(file.Open(path).Ok());
    const auto readAll = [&file] {
        std::vector<std::uint8_t> buffer(64);
        std::string read;
        if (!file.ReadInPieces(
                     buffer, [](std::size_t) {},
                     [&](std::span<const std::uint8_t> piece, bool, std::size_t& used) {
                         read.append(piece.begin(), piece.end());
                         used = piece.size();
                         return true;
                     })
                 .Ok())
            return std::string("<changed>");
        return read;
    };
    EXPECT_EQ(readAll(), "first file");
    WriteFile(folder / "other.txt", "a newer file under the name");
    ASSERT_EQ(::rename((folder / "other.txt").c_str(), path.c_str()), 0);
    EXPECT_EQ(readAll(), "<changed>");
    ASSERT_TRUE(file.TakeStateAgain().Ok());
    EXPECT_EQ(readAll(), "first file");
    EXPECT_FALSE(IdentityOfFile(path)->SameFile(file.Identity()));
}

// Reading at an offset is of the file as it was opened, or as it was taken again: a file written
// to in place meanwhile is given up, and read past its end ends early.
TEST(FileRead, ReadsAtAnOffsetOfTheFileAsItWasTaken)
{
    TempFolder folder;
    const std::string path = folder / "note.enc";
    WriteFile(path, "0123456789");
    FileForReading file;
    ASSERT_TRUE(file.Open(path).Ok());
    std::array<std::uint8_t, 4> into{};
    ASSERT_TRUE(file.ReadAt(3, into).Ok());
    EXPECT_EQ(std::string(into.begin(), into.end()), "3456");
    EXPECT_EQ(file.ReadAt(8, into).failure, ReadFailure::EndedEarly);

    WriteFile(path, "abcdefghijklmnop");
    EXPECT_EQ(file.ReadAt(3, into).failure, ReadFailure::Changed);
    ASSERT_TRUE(file.TakeStateAgain().Ok());
    EXPECT_EQ(file.Identity().size, 16);
    ASSERT_TRUE(file.ReadAt(12, into).Ok());
    EXPECT_EQ(std::string(into.begin(), into.end()), "mnop");
}

// A descriptor handed over (standard input after a password line) is read from where it stood,
// each time, and stays where it was; a pipe is refused, to be held whole by its reader.
TEST(FileRead, ReadsADescriptorFromWhereItStood)
{
    TempFolder folder;
    const std::string path = folder / "input";
    WriteFile(path, "pw\n0123456789");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
    FileForReading file;
    ASSERT_TRUE(file.OpenDescriptor(fd).Ok());
    EXPECT_EQ(file.Size(), 10u);
    std::array<std::uint8_t, 4> into{};
    ASSERT_TRUE(file.ReadAt(0, into).Ok());
    EXPECT_EQ(std::string(into.begin(), into.end()), "0123");
    for (int pass = 0; pass < 2; ++pass) {
        std::string read;
        std::array<std::uint8_t, 4> buffer{};
        ASSERT_TRUE(file.ReadInPieces(
                            buffer, [](std::size_t) {},
                            [&](std::span<const std::uint8_t> piece, bool, std::size_t& used) {
                                read.append(piece.begin(), piece.end());
                                used = piece.size();
                                return true;
                            })
                        .Ok());
        EXPECT_EQ(read, "0123456789");
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 3);
    ::close(fd);

    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    EXPECT_EQ(FileForReading().OpenDescriptor(pipe[0]).failure, ReadFailure::NotRegularFile);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// Files longer than a piece, with a character across a piece's end and, for code page 932, the
// first byte that is not UTF-8 far from the start: read as DecodeTextBytes reads their bytes.
TEST(TextFileRead, ReadsAsTheWholeBytesDecode)
{
    TempFolder folder;
    const std::string lead(256 * 1024 - 1, 'a');
    const struct {
        const char* name;
        std::string bytes;
        bool bUnreadable;
    } cases[] = {
        {"utf-8", lead + "\xE3\x81\x82" + lead + "\xF0\x9F\x98\x80", false},
        {"mark", "\xEF\xBB\xBF" + lead + "\xE3\x81", false},
        {"mark alone", "\xEF\xBB\xBF", false},
        {"code page 932", lead + "\xE3\x81\x82" + lead + "\x82\xA0\x82", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder / "note.txt", c.bytes);
        std::u16string expected;
        DecodeTextBytes(Bytes(c.bytes), expected);
        std::u16string text = u"previous";
        const TextFileResult result = ReadTextFile(folder / "note.txt", text);
        EXPECT_TRUE(result.read.Ok());
        EXPECT_EQ(result.bUnreadable, c.bUnreadable);
        EXPECT_TRUE(text == expected);
    }
    std::u16string text = u"previous";
    EXPECT_EQ(ReadTextFile(folder / "missing.txt", text).read.failure, ReadFailure::CannotOpen);
    EXPECT_TRUE(text.empty());
}

// Each of these once blocked or read forever; now refused at the open, before any read.
TEST(FileRead, RefusesWhatIsNotARegularFile)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "x.txt").c_str(), 0600), 0);
    ::sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "socket.txt";
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    for (const std::string& path : {folder / "x.txt", std::string("/dev/zero"), folder.Path()}) {
        std::vector<std::uint8_t> bytes;
        const ReadResult result = ReadWholeFile(path, bytes);
        EXPECT_EQ(result.failure, ReadFailure::NotRegularFile) << path;
        EXPECT_TRUE(bytes.empty());
    }
    // A socket cannot even be opened.
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(socketPath, bytes).failure, ReadFailure::CannotOpen);
    ::close(listener);
}

TEST(FileRead, ReportsMissingAndTooLargeFiles)
{
    TempFolder folder;
    std::vector<std::uint8_t> bytes;
    const ReadResult missing = ReadWholeFile(folder / "missing.txt", bytes);
    EXPECT_EQ(missing.failure, ReadFailure::CannotOpen);
    EXPECT_EQ(missing.error, ENOENT);

    // A sparse file one byte over the limit takes no room on the disk.
    const std::string large = folder / "large.txt";
    WriteFile(large, "");
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kMaxFileLength) + 1), 0);
    EXPECT_EQ(ReadWholeFile(large, bytes).failure, ReadFailure::TooLarge);
}

TEST(FileRead, ReadsAPipeToItsEnd)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string text(300000, 'p');
    std::thread writer([&] {
        for (std::size_t done = 0; done < text.size();)
            done += static_cast<std::size_t>(::write(fds[1], text.data() + done, text.size() - done));
        ::close(fds[1]);
    });
    std::vector<std::uint8_t> bytes;
    const ReadResult result = ReadToEnd(fds[0], bytes);
    writer.join();
    ::close(fds[0]);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(bytes, Bytes(text));
}

} // namespace
