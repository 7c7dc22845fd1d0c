#include <gtest/gtest.h>

#include <algorithm>

#include "ContainerSealing.h"
#include "TestBytes.h"
#include "crypto/KeyDerivation.h"
#include "crypto/NoteContainer.h"

namespace {

// Iterations do not matter to the container's handling; one keeps tests fast.
NoteCryptoParams FastParams()
{
    return {1, DrawSystemRandomBytes};
}

PieceSink Collect(std::vector<std::uint8_t>& bytes)
{
    return [&bytes](std::span<const std::uint8_t> piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    };
}

// Hands out the given bytes in order, as salt and then nonce.
RandomBytesFn FixedRandom(std::vector<std::uint8_t> bytes)
{
    return [bytes = std::move(bytes), next = std::size_t{0}](std::span<std::uint8_t> out) mutable {
        if (bytes.size() - next < out.size())
            return false;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(next), out.size(), out.begin());
        next += out.size();
        return true;
    };
}

std::vector<std::uint8_t> Encrypt(std::u16string_view text, std::u16string_view password)
{
    std::vector<std::uint8_t> container;
    EXPECT_TRUE(EncryptNoteWith(FastParams(), text, password, container));
    return container;
}

constexpr std::u16string_view kFixturePassword = u"パスワード\U0001F511";
constexpr std::u16string_view kFixtureText = u"メモ\r\n\U0001F600 note";

TEST(NoteContainer, MatchesTheIndependentlyBuiltFixture)
{
    std::vector<std::uint8_t> saltAndNonce;
    for (int i = 0; i < 16; ++i)
        saltAndNonce.push_back(static_cast<std::uint8_t>(i));
    for (int i = 0; i < 12; ++i)
        saltAndNonce.push_back(static_cast<std::uint8_t>(0xA0 + i));
    const std::vector<std::uint8_t> fixture = ReadFixture("note_container.enc");

    NoteCryptoParams params = ShippedNoteCryptoParams();
    params.random = FixedRandom(saltAndNonce);
    std::vector<std::uint8_t> container;
    ASSERT_TRUE(EncryptNoteWith(params, kFixtureText, kFixturePassword, container));
    EXPECT_EQ(container, fixture);

    std::u16string text;
    ASSERT_TRUE(DecryptNote(fixture, kFixturePassword, text));
    EXPECT_EQ(text, kFixtureText);
}

TEST(NoteContainer, RoundTripsTextsAddingExactly44Bytes)
{
    const struct {
        std::u16string_view text;
        std::size_t utf8Size;
        std::u16string_view decrypted;
    } cases[] = {
        {u"", 0, u""},
        {u"日本語のメモ", 18, u"日本語のメモ"},
        {u"\U0001F600\U0010FFFF", 8, u"\U0001F600\U0010FFFF"},
        {u"line\r\nbreak", 11, u"line\r\nbreak"},
        {u"\uFEFFmarked", 9, u"\uFEFFmarked"},
        {u"a\xD800"
         "b",
         5, u"a\uFFFDb"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> container = Encrypt(c.text, u"pw");
        EXPECT_EQ(container.size(), c.utf8Size + kNoteContainerOverhead);
        std::u16string text = u"previous";
        EXPECT_TRUE(DecryptNoteWith(FastParams(), container, u"pw", text));
        EXPECT_EQ(text, c.decrypted);
    }
}

TEST(NoteContainer, FreshSaltAndNonceForEveryEncryption)
{
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(EncryptNote(u"same", u"same", first));
    ASSERT_TRUE(EncryptNote(u"same", u"same", second));
    EXPECT_NE(first, second);
    for (const auto& container : {first, second}) {
        std::u16string text;
        EXPECT_TRUE(DecryptNote(container, u"same", text));
        EXPECT_EQ(text, u"same");
    }
}

// Passwords compare as their lenient UTF-8 bytes, so any unpaired surrogate
// stands for U+FFFD; an empty password is a password like any other.
TEST(NoteContainer, OnlyTheSamePasswordBytesOpenIt)
{
    const struct {
        std::u16string_view sealedWith;
        std::u16string_view openedWith;
        bool bOpens;
    } cases[] = {
        {u"pw", u"pW", false}, {u"pw", u"", false}, {u"", u" ", false}, {u"", u"", true}, {u"\xD800", u"\uFFFD", true},
    };
    for (const auto& c : cases) {
        std::u16string text = u"keep";
        EXPECT_EQ(DecryptNoteWith(FastParams(), Encrypt(u"secret", c.sealedWith), c.openedWith, text), c.bOpens);
        EXPECT_EQ(text, c.bOpens ? u"secret" : u"keep");
    }
}

TEST(NoteContainer, EverySingleByteChangeAndEveryTruncationFails)
{
    const std::vector<std::uint8_t> container = Encrypt(u"tamper", u"pw");
    for (std::size_t at = 0; at < container.size(); ++at) {
        std::vector<std::uint8_t> damaged = container;
        damaged[at] ^= 0x01;
        std::u16string text = u"keep";
        EXPECT_FALSE(DecryptNoteWith(FastParams(), damaged, u"pw", text)) << "byte " << at;
        EXPECT_EQ(text, u"keep");
    }
    for (std::size_t size = 0; size < container.size(); ++size) {
        std::u16string text = u"keep";
        EXPECT_FALSE(DecryptNoteWith(FastParams(), std::span(container).first(size), u"pw", text)) << size << " bytes";
        EXPECT_EQ(text, u"keep");
    }
}

// A long note is decrypted and decoded in pieces: characters across the pieces' ends come back
// whole, and a damaged tag or a bad byte far from the start still gives nothing.
TEST(NoteContainer, LongNotesOpenWholeOrNotAtAll)
{
    std::u16string text;
    for (int i = 0; i < 40000; ++i)
        text += u"\U0001F600あa";
    const std::vector<std::uint8_t> container = Encrypt(text, u"pw");
    std::u16string opened;
    EXPECT_TRUE(DecryptNoteWith(FastParams(), container, u"pw", opened));
    EXPECT_TRUE(opened == text);

    // From the pieces of an edit buffer, a pair split between them, windows ending everywhere.
    for (const std::size_t gap : {std::size_t{1}, std::size_t{70000}, text.size() - 1}) {
        const std::u16string_view whole(text);
        const std::u16string_view pieces[] = {whole.substr(0, gap), whole.substr(gap)};
        std::vector<std::uint8_t> sealed;
        ASSERT_TRUE(EncryptNoteWith(FastParams(), TextPieces(pieces), u"pw", sealed));
        EXPECT_EQ(sealed.size(), container.size());
        EXPECT_TRUE(DecryptNoteWith(FastParams(), sealed, u"pw", opened));
        EXPECT_TRUE(opened == text) << "gap at " << gap;
    }

    std::vector<std::uint8_t> damaged = container;
    damaged.back() ^= 0x01;
    std::u16string kept = u"keep";
    EXPECT_FALSE(DecryptNoteWith(FastParams(), damaged, u"pw", kept));
    EXPECT_EQ(kept, u"keep");

    const std::vector<std::uint8_t> notUtf8 = SealNoteBytes(ToBytes(std::string(200000, 'a') + "\xFF"), ToBytes("pw"),
                                                            1);
    EXPECT_FALSE(DecryptNoteWith(FastParams(), notUtf8, u"pw", kept));
    EXPECT_EQ(kept, u"keep");
}

TEST(NoteContainer, PlaintextMustBeWellFormedUtf8)
{
    const struct {
        std::string_view plaintext;
        bool bOpens;
        std::u16string_view text;
    } cases[] = {
        {"a\xFF"
         "b",
         false, u"keep"},
        {"\xED\xA0\x80", false, u"keep"},
        {"\xEF\xBB\xBF"
         "a",
         true, u"\uFEFFa"},
    };
    for (const auto& c : cases) {
        std::u16string text = u"keep";
        EXPECT_EQ(DecryptNoteWith(FastParams(), SealNoteBytes(ToBytes(c.plaintext), ToBytes("pw"), 1), u"pw", text),
                  c.bOpens);
        EXPECT_EQ(text, c.text);

        // The reading in pieces, which gives the plaintext as bytes, checks the same rule.
        const std::vector<std::uint8_t> container = SealNoteBytes(ToBytes(c.plaintext), ToBytes("pw"), 1);
        const NoteContainerReading reading(FastParams(), container.size(), ReaderOf(container), u"pw");
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(reading.Pass(Collect(bytes)) == NotePass::Ok, c.bOpens);
        if (c.bOpens) {
            EXPECT_TRUE(std::ranges::equal(bytes, ToBytes(c.plaintext)));
        }
    }
}

TEST(NoteContainer, FailedRandomDrawLeavesTheContainer)
{
    const std::vector<std::uint8_t> previous{1, 2, 3};
    for (std::size_t available : {0, 16, 27}) {
        std::vector<std::uint8_t> container = previous;
        EXPECT_FALSE(EncryptNoteWith({1, FixedRandom(std::vector<std::uint8_t>(available))}, u"t", u"pw", container));
        EXPECT_EQ(container, previous);
    }
}

// A container just made is opened again before it replaces a file: with the password it was
// made under and the text it was made from, and no other.
TEST(NoteContainer, VerifyingOpensTheContainerAgainAgainstItsText)
{
    const std::u16string text = u"メモ\r\n" + std::u16string(70000, u'x') + u"\U0001F600";
    const std::vector<std::uint8_t> container = Encrypt(text, u"pw");
    const std::u16string_view whole(text);
    const std::u16string_view split[] = {whole.substr(0, 3), whole.substr(3)};
    EXPECT_TRUE(VerifyNoteWith(FastParams(), container, u"pw", TextPieces(&whole, 1)));
    EXPECT_TRUE(VerifyNoteWith(FastParams(), container, u"pw", TextPieces(split)));

    std::u16string other = text;
    other[60000] = u'y';
    const std::u16string_view otherView(other);
    const std::u16string_view shorter = whole.substr(0, whole.size() - 2);
    EXPECT_FALSE(VerifyNoteWith(FastParams(), container, u"pw", TextPieces(&otherView, 1)));
    EXPECT_FALSE(VerifyNoteWith(FastParams(), container, u"pw", TextPieces(&shorter, 1)));
    EXPECT_FALSE(VerifyNoteWith(FastParams(), container, u"pW", TextPieces(&whole, 1)));
    std::vector<std::uint8_t> damaged = container;
    damaged.back() ^= 1;
    EXPECT_FALSE(VerifyNoteWith(FastParams(), damaged, u"pw", TextPieces(&whole, 1)));
}

// What is kept of an opened or saved note's password tells that password from any other.
TEST(NoteKeyCheck, TellsTheNotesPasswordFromOthers)
{
    const std::vector<std::uint8_t> container = Encrypt(u"note", u"sakura2026");
    std::u16string text;
    NoteKeyCheck opened;
    EXPECT_TRUE(opened.Empty());
    EXPECT_FALSE(DecryptNoteWith(FastParams(), container, u"sakura2027", text, &opened));
    EXPECT_TRUE(opened.Empty());
    ASSERT_TRUE(DecryptNoteWith(FastParams(), container, u"sakura2026", text, &opened));
    const std::u16string_view view(text);
    NoteKeyCheck verified;
    ASSERT_TRUE(VerifyNoteWith(FastParams(), container, u"sakura2026", TextPieces(&view, 1), &verified));
    for (const NoteKeyCheck* check : {&opened, &verified}) {
        EXPECT_TRUE(check->Matches(u"sakura2026"));
        EXPECT_FALSE(check->Matches(u"sakura2027"));
        EXPECT_FALSE(check->Matches(u""));
    }
    opened.Clear();
    EXPECT_TRUE(opened.Empty());
    EXPECT_FALSE(opened.Matches(u"sakura2026"));
}

// A note far longer than a piece, written and read in pieces that end inside characters.
TEST(NoteContainerInPieces, WritesAndReadsTheContainerOfWholeNotes)
{
    std::string plaintext;
    while (plaintext.size() < 200000)
        plaintext += "日本語😀\r\n";
    const std::vector<std::uint8_t> bytes = ToBytes(plaintext);
    std::vector<std::uint8_t> container;
    {
        NoteContainerWriting writing(FastParams(), u"pw", Collect(container));
        const std::span<const std::uint8_t> all(bytes);
        ASSERT_TRUE(writing.Add(all.first(1001)) && writing.Add(all.subspan(1001, 70000))
                    && writing.Add(all.subspan(71001)) && writing.Finish());
    }
    EXPECT_EQ(container.size(), bytes.size() + kNoteContainerOverhead);
    std::u16string text;
    ASSERT_TRUE(DecryptNoteWith(FastParams(), container, u"pw", text));

    const NoteContainerReading reading(FastParams(), container.size(), ReaderOf(container), u"pw");
    std::vector<std::uint8_t> read;
    EXPECT_EQ(reading.Pass(), NotePass::Ok);
    EXPECT_EQ(reading.Pass(Collect(read)), NotePass::Ok);
    EXPECT_TRUE(read == bytes);

    // Each pass checks anew: a container changed after a pass fails the next one.
    container[100000] ^= 0x01;
    EXPECT_EQ(reading.Pass(), NotePass::BadNote);
    const auto failing = [](std::uint64_t, std::span<std::uint8_t>) { return false; };
    EXPECT_EQ(NoteContainerReading(FastParams(), container.size(), failing, u"pw").Pass(), NotePass::ReadFailed);
    bool read43 = false;
    const auto tooShort = [&](std::uint64_t, std::span<std::uint8_t>) { return read43 = true; };
    EXPECT_EQ(NoteContainerReading(FastParams(), 43, tooShort, u"pw").Pass(), NotePass::BadNote);
    EXPECT_FALSE(read43);
}

// A reader over a file that serves other bytes on the second pass (a network or FUSE file
// system can, under the same metadata): the second pass gives out nothing of a changed block.
TEST(NoteContainerInPieces, APassAfterAuthenticationGivesOnlyWhatWasAuthenticated)
{
    const std::vector<std::uint8_t> bytes(300000, 'a');
    std::vector<std::uint8_t> container;
    ASSERT_TRUE(EncryptNoteUtf8(bytes, u"pw", container));
    std::vector<std::uint8_t> served = container;
    const std::size_t changedAt = 200000;
    served[kNoteContainerOverhead - kGcmTagSize + changedAt] ^= 'a' ^ 'Z';
    bool second = false;
    const auto reader = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        return ReaderOf(second ? served : container)(offset, into);
    };
    NoteContainerReading reading(ShippedNoteCryptoParams(), container.size(), reader, u"pw");
    std::vector<std::uint8_t> read;
    EXPECT_EQ(reading.PassAuthenticated(Collect(read)), NotePass::BadNote) << "nothing was authenticated";
    EXPECT_TRUE(read.empty());
    ASSERT_EQ(reading.Authenticate(), NotePass::Ok);
    ASSERT_EQ(reading.PassAuthenticated(Collect(read)), NotePass::Ok);
    EXPECT_TRUE(read == bytes);

    second = true;
    read.clear();
    EXPECT_EQ(reading.PassAuthenticated(Collect(read)), NotePass::Changed);
    EXPECT_LE(read.size(), changedAt - changedAt % kCiphertextBlockSize);
    EXPECT_TRUE(std::ranges::all_of(read, [](std::uint8_t byte) { return byte == 'a'; }));
}

} // namespace
