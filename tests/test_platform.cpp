// The platform layer on this system: open modes, 64-bit offsets, times and attributes,
// Shift-JIS names whose second byte is '\', path splitting, profile files and the fault hooks.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/platform.h"
#include "tests/support/fs.h"
#include "tests/support/links.h"

namespace {

// Every test gets its own folder and leaves the fault hooks off, whatever happens.
class Platform : public ::testing::Test {
protected:
    // A temp folder that could not be made stops the test here, before any platform call is made
    // on a path below it.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    // Both fault hooks are global counters read by the platform layer, so they are zeroed after
    // every test, passed or failed; otherwise a leftover count would make writes or write-opens
    // fail in a later, unrelated test.
    void TearDown() override {
        pf_fail_write_after = 0;
        pf_fail_open_write = 0;
    }
    TempDir dir;
};

// The names in a folder, in the order the search gives them.
std::vector<std::string> list(const std::string &folder) {
    // Lists a folder through the search calls; `folder` must end with a separator, since "*" is
    // appended directly. The names come back unfiltered, "." and ".." included, in the order the
    // search returns them.
    std::vector<std::string> names;
    PfFind s;
    PfFindData e;
    // The loop ends at the first false, from pf_find_first as well as from pf_find_next, so a
    // missing folder gives an empty list.
    for (bool more = pf_find_first(&s, (folder + "*").c_str(), &e); more;
         more = pf_find_next(&s, &e))
        names.push_back(e.name);
    pf_find_close(&s);
    // pf_find_close must be callable again on a closed search without harm, so the helper checks
    // that rule on every listing it makes.
    pf_find_close(&s);   // a second close is harmless
    return names;
}

// Drops only the "." and ".." entries and keeps the rest in their order, so listings can be
// compared with the real names alone.
std::vector<std::string> without_dots(std::vector<std::string> names) {
    std::vector<std::string> out;
    for (auto &n : names)
        if (n != "." && n != "..") out.push_back(n);
    return out;
}

// An unreadable file gives "<missing>" rather than an empty string, so a check against expected
// text, even against "", fails instead of passing by chance.
std::string contents(const std::string &path) {
    std::string s;
    return read_file(path, &s) ? s : "<missing>";
}

#ifndef _WIN32
// Converts a core path to its host form for direct stat calls. An unconvertible path gives "",
// which makes the following stat fail rather than look at the wrong file.
std::string host_of(const std::string &path) {
    char host[4 * PF_MAX_PATH];
    return pf_path_to_host(path.c_str(), host, sizeof host) ? host : "";
}
#endif

// Each case starts from no file or a file holding "old", opens it in the given mode and writes one
// 'N' at the start when writable. Example: PF_OPEN_ALWAYS on "old" overwrites the first byte only,
// giving "Nld", while PF_OPEN_TRUNCATE empties the file first and leaves "N".
TEST_F(Platform, OpenModesCreateKeepOrEmptyAsAsked) {
    struct Case {
        PfOpenMode mode;
        bool existing;
        bool opens;
        const char *after;   // the file afterwards; nullptr: absent
    } cases[] = {
        {PF_OPEN_READ, false, false, nullptr},
        {PF_OPEN_READ, true, true, "old"},
        {PF_OPEN_WRITE_EXISTING, false, false, nullptr},
        {PF_OPEN_WRITE_EXISTING, true, true, "Nld"},
        {PF_OPEN_ALWAYS, false, true, "N"},
        {PF_OPEN_ALWAYS, true, true, "Nld"},
        {PF_OPEN_CREATE_NEW, false, true, "N"},
        {PF_OPEN_CREATE_NEW, true, false, "old"},
        {PF_OPEN_TRUNCATE, false, true, "N"},
        {PF_OPEN_TRUNCATE, true, true, "N"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.existing ? " on a file" : " on nothing"));
        std::string p = dir.at("f");
        // The delete's result is ignored: on the first pass there is nothing to delete.
        pf_delete(p.c_str());
        if (c.existing) {
            ASSERT_TRUE(write_file(p, "old"));
        }
        PfFile f;
        // ASSERT rather than EXPECT, so a mode that opens when it should not never gets written to
        // by the lines below.
        ASSERT_EQ(pf_open(&f, p.c_str(), c.mode), c.opens);
        EXPECT_EQ(pf_is_open(&f), c.opens);
        if (c.opens && c.mode != PF_OPEN_READ) {
            EXPECT_EQ(pf_write(&f, "N", 1), 1u);
        }
        pf_close(&f);
        // Closing twice must be harmless, and the handle must read as closed afterwards.
        pf_close(&f);
        EXPECT_FALSE(pf_is_open(&f));
        // A null `after` checks that a failed open, such as read or write-existing on nothing,
        // creates no file.
        if (c.after) EXPECT_EQ(contents(p), c.after);
        else EXPECT_FALSE(pf_exists(p.c_str()));
    }
}

TEST_F(Platform, ReadStopsShortAtTheEndAndLongPathsFail) {
    std::string p = dir.at("f");
    // The same seed regenerates the same bytes through random_bytes, so the content can be checked
    // without a copy being kept.
    ASSERT_TRUE(write_random_file(p, 5000, 7));
    PfFile f;
    ASSERT_TRUE(pf_open(&f, p.c_str(), PF_OPEN_READ));
    std::string buf(6000, '\0');
    // Asking for 6000 bytes of a 5000-byte file returns the 5000 it has, not a failure.
    EXPECT_EQ(pf_read(&f, &buf[0], 6000), 5000u);
    EXPECT_EQ(buf.substr(0, 5000), random_bytes(5000, 7));
    EXPECT_EQ(pf_read(&f, &buf[0], 10), 0u);
    EXPECT_EQ(pf_write(&f, "x", 1), 0u);   // opened for reading only
    // Moving back: nothing, a few bytes, then from the middle.
    ASSERT_TRUE(pf_seek_back(&f, 0));
    EXPECT_EQ(pf_read(&f, &buf[0], 10), 0u);
    // Stepping back 3 from the end (5000) puts the position at 4997, so a 10-byte read gets just
    // the last 3 bytes.
    ASSERT_TRUE(pf_seek_back(&f, 3));
    EXPECT_EQ(pf_read(&f, &buf[0], 10), 3u);
    EXPECT_EQ(buf.substr(0, 3), random_bytes(5000, 7).substr(4997));
    // From an absolute position of 100, a step back of 0 stays there and a step back of 40 reaches
    // 60, so the 5 bytes read are those at 60 through 64.
    ASSERT_TRUE(pf_seek(&f, 100));
    ASSERT_TRUE(pf_seek_back(&f, 0));
    ASSERT_TRUE(pf_seek_back(&f, 40));
    EXPECT_EQ(pf_read(&f, &buf[0], 5), 5u);
    EXPECT_EQ(buf.substr(0, 5), random_bytes(5000, 7).substr(60, 5));
    pf_close(&f);

    // The name alone is PF_MAX_PATH bytes, so the full path cannot fit; the open must fail and
    // leave the handle closed.
    std::string longest = dir.at(std::string(PF_MAX_PATH, 'a'));
    EXPECT_FALSE(pf_open(&f, longest.c_str(), PF_OPEN_TRUNCATE));
    EXPECT_FALSE(pf_is_open(&f));
}

TEST_F(Platform, OffsetsAndSizesBeyondFourGiB) {
    const uint64_t far = (5ull << 30) + 3;   // high half 1, low half 0x40000003
    std::string p = dir.at("big");
    PfFile f;
    ASSERT_TRUE(pf_open(&f, p.c_str(), PF_OPEN_TRUNCATE));
    // Some file systems cannot hold a file this large; the test is skipped there instead of
    // failing.
    if (!pf_seek(&f, far) || pf_write(&f, "Z", 1) != 1) {
        pf_close(&f);
        GTEST_SKIP() << "this file system refuses a sparse file past 4 GiB";
    }
    uint64_t size = 0;
    EXPECT_TRUE(pf_size(&f, &size));
    // One byte written at offset `far` makes the size far + 1, a value that needs more than 32
    // bits.
    EXPECT_EQ(size, far + 1);
    char c = 0;
    ASSERT_TRUE(pf_seek(&f, far));
    EXPECT_EQ(pf_read(&f, &c, 1), 1u);
    EXPECT_EQ(c, 'Z');

    // pf_set_end cuts the file at the current position, so the size becomes exactly 4 GiB + 7;
    // writing one byte at the end then makes it 4 GiB + 8.
    ASSERT_TRUE(pf_seek(&f, (4ull << 30) + 7));
    EXPECT_TRUE(pf_set_end(&f));
    EXPECT_TRUE(pf_size(&f, &size));
    EXPECT_EQ(size, (4ull << 30) + 7);
    ASSERT_TRUE(pf_seek_end(&f));
    EXPECT_EQ(pf_write(&f, "E", 1), 1u);
    EXPECT_TRUE(pf_size(&f, &size));
    EXPECT_EQ(size, (4ull << 30) + 8);
    pf_close(&f);
}

// Ticks of 100 ns since 1601-01-01: 1970-01-01 is 116444736000000000.
const uint64_t UNIX_EPOCH = 116444736000000000u;

TEST_F(Platform, FileTimesRoundTrip) {
    std::string p = dir.at("t");
    ASSERT_TRUE(write_file(p, "x"));
    PfTimes set;
    set.creation = UNIX_EPOCH + 946684800ull * 10000000u;            // 2000-01-01 00:00:00
    // Half a second before the epoch: on the host this must read back as tv_sec -1 plus tv_nsec
    // 500000000, as checked below.
    set.access = UNIX_EPOCH - 5000000u;                              // 1969-12-31 23:59:59.5
    // The extra 1234567 ticks are 0.1234567 s, which the host must keep as 123456700 ns; the stat
    // check below reads exactly that.
    set.write = UNIX_EPOCH + 1000000000ull * 10000000u + 1234567u;   // 2001-09-09 01:46:40.1234567
    ASSERT_TRUE(set_file_times(p, set));
    PfTimes got;
    ASSERT_TRUE(get_file_times(p, &got));
    EXPECT_EQ(got.write, set.write);
    EXPECT_EQ(got.access, set.access);
#ifdef _WIN32
    // Wine keeps no creation time on a Linux file system and reports the last-write time.
    EXPECT_EQ(got.creation, running_under_wine() ? set.write : set.creation);
#else
    // Without a stored creation time, the platform reports the last-write time in its place.
    EXPECT_EQ(got.creation, set.write);   // the host keeps no creation time
    struct stat st;
    ASSERT_EQ(stat(host_of(p).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456700);
    EXPECT_EQ(st.st_atim.tv_sec, -1);
    EXPECT_EQ(st.st_atim.tv_nsec, 500000000);
#endif

    // A zero time leaves the stored one as it is.
    PfTimes only_write = {0, 0, set.write + 10000000u};
    ASSERT_TRUE(set_file_times(p, only_write));
    ASSERT_TRUE(get_file_times(p, &got));
    EXPECT_EQ(got.write, set.write + 10000000u);
    EXPECT_EQ(got.access, set.access);
}

TEST_F(Platform, ReadOnlyFilesRefuseWritingDeletingAndReplacing) {
    std::string p = dir.at("ro"), other = dir.at("other");
    ASSERT_TRUE(write_file(p, "keep"));
    ASSERT_TRUE(write_file(other, "new"));
    ASSERT_TRUE(pf_set_attributes(p.c_str(), PF_ATTR_READONLY));
    // The read-only bit must read back from the attributes as it was set.
    EXPECT_EQ(pf_get_attributes(p.c_str()) & PF_ATTR_READONLY, (uint32_t)PF_ATTR_READONLY);
#ifndef _WIN32
    struct stat st;
    ASSERT_EQ(stat(host_of(p).c_str(), &st), 0);
    // On the host, read-only is expressed by clearing all three write permission bits (mask 0222).
    EXPECT_EQ(st.st_mode & 0222, 0u);
#endif
    // Every mode that can write is refused on a read-only file; closing the handle after a failed
    // open must still be harmless.
    for (PfOpenMode mode : {PF_OPEN_WRITE_EXISTING, PF_OPEN_ALWAYS, PF_OPEN_TRUNCATE}) {
        PfFile f;
        EXPECT_FALSE(pf_open(&f, p.c_str(), mode)) << "mode " << mode;
        pf_close(&f);
    }
    EXPECT_FALSE(pf_delete(p.c_str()));
    // A read-only file cannot be replaced either, and a failed replace leaves both the target and
    // the source as they were.
    EXPECT_FALSE(pf_replace(other.c_str(), p.c_str()));
    EXPECT_EQ(contents(p), "keep");
    EXPECT_EQ(contents(other), "new");

    // Clearing the bit again makes replacing and deleting possible.
    ASSERT_TRUE(pf_set_attributes(p.c_str(), PF_ATTR_NORMAL));
    EXPECT_EQ(pf_get_attributes(p.c_str()) & PF_ATTR_READONLY, 0u);
    EXPECT_TRUE(pf_replace(other.c_str(), p.c_str()));
    EXPECT_EQ(contents(p), "new");
    EXPECT_TRUE(pf_delete(p.c_str()));
}

TEST_F(Platform, AttributesOfFilesFoldersAndMissingPaths) {
    std::string p = dir.at("a");
    ASSERT_TRUE(write_file(p, ""));
    std::string folder = dir.at("sub");
    ASSERT_TRUE(pf_make_path((folder + "\\").c_str()));
    EXPECT_TRUE(pf_get_attributes(folder.c_str()) & PF_ATTR_DIRECTORY);
    EXPECT_FALSE(pf_get_attributes(p.c_str()) & PF_ATTR_DIRECTORY);
    // A missing path reports PF_INVALID_ATTRIBUTES, a value kept apart from any real set of bits.
    EXPECT_EQ(pf_get_attributes(dir.at("missing").c_str()), PF_INVALID_ATTRIBUTES);
    EXPECT_FALSE(pf_exists(dir.at("missing").c_str()));
    EXPECT_FALSE(pf_set_attributes(dir.at("missing").c_str(), PF_ATTR_NORMAL));
    // pf_delete refuses a folder; the empty folder is removed with pf_remove_dir instead.
    EXPECT_FALSE(pf_delete(folder.c_str()));   // a folder is no file
    EXPECT_TRUE(pf_remove_dir(folder.c_str()));

#ifdef _WIN32
    const uint32_t sets[] = {PF_ATTR_HIDDEN, PF_ATTR_SYSTEM, PF_ATTR_ARCHIVE,
                             PF_ATTR_READONLY | PF_ATTR_HIDDEN | PF_ATTR_SYSTEM | PF_ATTR_ARCHIVE};
    // Wine reports every file as archive, so that bit is checked only where it is set.
    const uint32_t always = running_under_wine() ? PF_ATTR_ARCHIVE : 0;
    for (uint32_t a : sets) {
        ASSERT_TRUE(pf_set_attributes(p.c_str(), a));
        EXPECT_EQ(pf_get_attributes(p.c_str()), a | always);
    }
#else
    // Hidden and system have no host form: they read back clear; a file reads as archive.
    ASSERT_TRUE(pf_set_attributes(p.c_str(), PF_ATTR_HIDDEN | PF_ATTR_SYSTEM));
    // Of the two bits set, neither reads back; the file shows only archive.
    EXPECT_EQ(pf_get_attributes(p.c_str()), (uint32_t)PF_ATTR_ARCHIVE);
#endif
    // Returns the file to normal attributes, clearing the read-only bit that the last combination
    // on Windows set.
    pf_set_attributes(p.c_str(), PF_ATTR_NORMAL);
}

// Links are described as themselves, by the attributes and by both kinds of search: the reparse
// bit, plus the folder bit for a link to a folder. Opening one for writing fails, in every mode,
// and leaves its target as it was. A hard link's names each count the other.
TEST_F(Platform, LinksAreDescribedAsThemselvesAndNeverWrittenThrough) {
    // The target's content is checked after every write attempt through a link, so any write that
    // passed through would show.
    std::string target = dir.at("target.txt");
    ASSERT_TRUE(write_file(target, "keep"));
    ASSERT_TRUE(pf_make_path(dir.at("folder\\").c_str()));
    struct Case {
        const char *name, *to;
        LinkKind kind;
        uint32_t attributes;
    } cases[] = {
        {"dlink", "folder", LINK_TO_FOLDER, PF_ATTR_REPARSE_POINT | PF_ATTR_DIRECTORY},
        {"flink", "target.txt", LINK_TO_FILE, PF_ATTR_REPARSE_POINT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string link = dir.at(c.name), why;
        // Links may not be creatable on this system; the case is reported and skipped rather than
        // failed.
        if (!make_symlink(host_path(link), c.to, c.kind, &why)) {
            printf("not tested here: %s\n", why.c_str());
            continue;
        }
        uint32_t a = pf_get_attributes(link.c_str());
        // A mask is compared, so other bits may be set too; only the reparse bit, and the folder
        // bit for a folder link, are required.
        EXPECT_EQ(a & c.attributes, c.attributes);
        PfFind s;
        PfFindData e;
        // A search on the link's own path describes the link itself, with the same bits the
        // attributes gave.
        ASSERT_TRUE(pf_find_first(&s, link.c_str(), &e));
        EXPECT_EQ(e.attributes & c.attributes, c.attributes);
        pf_find_close(&s);
        bool listed = false;
        // The folder listing must give the link the same bits; `listed` stays false if the link's
        // name never appears.
        for (bool more = pf_find_first(&s, dir.at("*").c_str(), &e); more; more = pf_find_next(&s, &e))
            if (strcmp(e.name, c.name) == 0) listed = (e.attributes & c.attributes) == c.attributes;
        pf_find_close(&s);
        EXPECT_TRUE(listed);
        for (PfOpenMode m : {PF_OPEN_WRITE_EXISTING, PF_OPEN_ALWAYS, PF_OPEN_TRUNCATE}) {
            PfFile f;
            EXPECT_FALSE(pf_open(&f, link.c_str(), m)) << m;
            pf_close(&f);
        }
        std::string bytes;
        EXPECT_TRUE(read_file(target, &bytes) && bytes == "keep");
    }
    // A plain file counts one name; after the hard link both names count two, and a missing file
    // counts zero.
    EXPECT_EQ(pf_link_count(target.c_str()), 1u);
    ASSERT_TRUE(make_hard_link(host_path(dir.at("second.txt")), host_path(target)));
    EXPECT_EQ(pf_link_count(target.c_str()), 2u);
    EXPECT_EQ(pf_link_count(dir.at("second.txt").c_str()), 2u);
    EXPECT_EQ(pf_link_count(dir.at("missing.txt").c_str()), 0u);
}

TEST_F(Platform, ReplaceMovesOverAnExistingFileOrOntoNothing) {
    std::string a = dir.at("a"), b = dir.at("b"), c = dir.at("c");
    ASSERT_TRUE(write_file(a, "first"));
    ASSERT_TRUE(write_file(b, "second, longer"));
    // The source replaces the longer target completely (b holds just "first" afterwards), and the
    // source name is gone.
    EXPECT_TRUE(pf_replace(a.c_str(), b.c_str()));
    EXPECT_FALSE(pf_exists(a.c_str()));
    EXPECT_EQ(contents(b), "first");
    // Replacing onto a name that does not exist also works, acting as a move.
    EXPECT_TRUE(pf_replace(b.c_str(), c.c_str()));
    EXPECT_EQ(contents(c), "first");
    EXPECT_FALSE(pf_replace(a.c_str(), c.c_str()));   // nothing to move
    EXPECT_EQ(contents(c), "first");
}

// 表, ソ and 能 are 0x95 0x5C, 0x83 0x5C and 0x94 0x5C in Shift-JIS: their second byte is '\'.
TEST_F(Platform, NamesWhoseSecondByteIsABackslashAreNeverSplit) {
    // The test stops at once if the literals are not stored as these bytes, since every check
    // below depends on them.
    ASSERT_STREQ("表ソ能", "\x95\x5C\x83\x5C\x94\x5C");
    std::string deep = dir.path() + std::string("表\\ソ\\能\\");
    // pf_make_path makes folders up to the last separator only, so "ignored" itself is never
    // created.
    ASSERT_TRUE(pf_make_path((deep + "ignored").c_str()));
    // One entry per level shows that no trail byte '\' was taken as a separator, which would have
    // made extra folders.
    EXPECT_EQ(without_dots(list(dir.path())), std::vector<std::string>{"表"});
    EXPECT_EQ(without_dots(list(dir.at("表\\"))), std::vector<std::string>{"ソ"});
    EXPECT_TRUE(pf_get_attributes(dir.at("表\\ソ\\能").c_str()) & PF_ATTR_DIRECTORY);

    std::string file = deep + "能ソ表.txt";
    ASSERT_TRUE(write_file(file, "data"));
    EXPECT_EQ(without_dots(list(deep)), std::vector<std::string>{"能ソ表.txt"});
    PfFind s;
    PfFindData e;
    // A search on a file's exact path yields that one item with its size (4 bytes of "data") and
    // no further item.
    ASSERT_TRUE(pf_find_first(&s, file.c_str(), &e));
    EXPECT_STREQ(e.name, "能ソ表.txt");
    EXPECT_EQ(e.size, 4u);
    EXPECT_FALSE(pf_find_next(&s, &e));
    pf_find_close(&s);
    // "能" alone is only a prefix of the file's name, so this search finds nothing.
    EXPECT_FALSE(pf_find_first(&s, (deep + "能").c_str(), &e));   // no such item

    char d[PF_MAX_PATH], n[PF_MAX_PATH], x[PF_MAX_PATH];
    // A null drive buffer is allowed and just skips that part.
    pf_splitpath(file.c_str(), nullptr, d, n, x);
    // The folder part keeps everything after a drive prefix when the path has one.
    EXPECT_EQ(std::string(d), deep.substr(deep[1] == ':' ? 2 : 0));   // all but the drive
    EXPECT_STREQ(n, "能ソ表");
    EXPECT_STREQ(x, ".txt");
#ifndef _WIN32
    struct stat st;
    // On the host the same file exists under its UTF-8 name with '/' separators.
    EXPECT_EQ(stat((host_of(dir.path()) + u8"表/ソ/能/能ソ表.txt").c_str(), &st), 0);
#endif

    // Removal runs deepest first, so each folder is already empty when it is removed.
    EXPECT_TRUE(pf_delete(file.c_str()));
    EXPECT_TRUE(pf_remove_dir(dir.at("表\\ソ\\能").c_str()));
    EXPECT_TRUE(pf_remove_dir(dir.at("表\\ソ").c_str()));
    EXPECT_TRUE(pf_remove_dir(dir.at("表").c_str()));
    EXPECT_EQ(without_dots(list(dir.path())), std::vector<std::string>{});
}

TEST_F(Platform, MakePathStopsAtAFileInTheWay) {
    ASSERT_TRUE(write_file(dir.at("file"), "x"));
    // A file where a folder should be makes pf_make_path fail.
    EXPECT_FALSE(pf_make_path(dir.at("file\\sub\\").c_str()));
    // The doubled separator yields an empty name, which is skipped instead of failing.
    EXPECT_TRUE(pf_make_path(dir.at("a\\\\b\\").c_str()));   // an empty name is skipped
    EXPECT_TRUE(pf_get_attributes(dir.at("a\\b").c_str()) & PF_ATTR_DIRECTORY);
    EXPECT_TRUE(pf_make_path(dir.at("a\\b\\").c_str()));     // all there already
    // A bare name has no separator, so there is no folder to make; the call succeeds and creates
    // nothing.
    EXPECT_TRUE(pf_make_path("name-only"));                    // no folder to make
    EXPECT_FALSE(pf_exists("name-only"));
}

TEST_F(Platform, SearchesListAFolderOrOneItem) {
    ASSERT_TRUE(write_file(dir.at("b"), "12"));
    ASSERT_TRUE(pf_make_path(dir.at("A\\").c_str()));
    ASSERT_TRUE(write_file(dir.at("c"), ""));
    PfFind s;
    PfFindData e;
    bool seen_a = false, seen_b = false;
    for (bool more = pf_find_first(&s, dir.at("*").c_str(), &e); more; more = pf_find_next(&s, &e)) {
        // The folder must carry the directory bit; the file must report its 2 bytes and no
        // directory bit.
        if (strcmp(e.name, "A") == 0) seen_a = (e.attributes & PF_ATTR_DIRECTORY) != 0;
        if (strcmp(e.name, "b") == 0) seen_b = e.size == 2 && !(e.attributes & PF_ATTR_DIRECTORY);
    }
    pf_find_close(&s);
    EXPECT_TRUE(seen_a);
    EXPECT_TRUE(seen_b);
    // A missing folder and a missing item both fail the first search, and pf_find_next on that
    // failed handle returns false.
    EXPECT_FALSE(pf_find_first(&s, dir.at("missing\\*").c_str(), &e));
    EXPECT_FALSE(pf_find_first(&s, dir.at("missing").c_str(), &e));
    EXPECT_FALSE(pf_find_next(&s, &e));
#ifndef _WIN32
    // Sorted by name like NTFS, so no result depends on the host's order.
    EXPECT_EQ(list(dir.path()), (std::vector<std::string>{".", "..", "A", "b", "c"}));
#endif
}

TEST(NameCompare, FoldsSingleByteLettersOnly) {
    // ア is 83 41 and ャ is 83 61: their trail bytes look like 'A' and 'a' but are never folded.
    struct Case { const char *a, *b; int sign; };
    // Comparison is by unsigned byte: "b" (0x62) sorts before the lead byte 0x83 of "ア". In "Zア"
    // against "zア" only the single-byte Z is folded, and "表" sorts before "表示" because it is a
    // prefix.
    const Case cases[] = {
        {"abc", "ABC", 0},   {"abc", "abd", -1}, {"ab", "abc", -1},   {"", "", 0},
        {"ア", "ャ", -1},    {"ア", "ア", 0},    {"ャ", "ア", 1},     {"Zア", "zア", 0},
        {"b", "ア", -1},     {"表", "表示", -1},
    };
    for (const Case &c : cases) {
        // Only the sign of the result is checked, not its size.
        int r = pf_name_compare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // The length-limited form compares only the first 3 bytes, so the differing fourth byte is
    // ignored.
    EXPECT_EQ(pf_name_compare("abcX", 3, "ABCY", 3), 0);
    // Two bytes cover the whole double-byte character, so the unfolded trail bytes 0x41 and 0x61
    // still differ.
    EXPECT_NE(pf_name_compare("アX", 2, "ャX", 2), 0);
}

#ifndef _WIN32
TEST_F(Platform, FolderListingOrdersDoubleByteNamesByTheirTrailByte) {
    for (const char *name : {"ャ", "ア", "b", "A"}) ASSERT_TRUE(write_file(dir.at(name), ""));
    // The listing follows the same comparison: "A" before "b" after folding, then "ア" before "ャ"
    // by their trail bytes 0x41 and 0x61.
    EXPECT_EQ(list(dir.path()), (std::vector<std::string>{".", "..", "A", "b", "ア", "ャ"}));
}
#endif

// Expected parts follow the C runtime's _splitpath.
TEST(SplitPath, Table) {
    struct Case {
        const char *path, *drive, *dir, *name, *ext;
    } cases[] = {
        {"C:\\work\\report.doc", "C:", "\\work\\", "report", ".doc"},
        {"report", "", "", "report", ""},
        {"\\work\\a.b.c", "", "\\work\\", "a.b", ".c"},
        {"C:report.doc", "C:", "", "report", ".doc"},
        {"dir.x\\name", "", "dir.x\\", "name", ""},
        {"a/b\\c.txt", "", "a/b\\", "c", ".txt"},
        {".profile", "", "", "", ".profile"},
        {"\\\\server\\share\\f.txt", "", "\\\\server\\share\\", "f", ".txt"},
        {"1:\\x", "", "1:\\", "x", ""},
        {"C:\\表", "C:", "\\", "表", ""},
        {"C:\\表\\", "C:", "\\表\\", "", ""},
        {"\\ソ.能\\表.ソ", "", "\\ソ.能\\", "表", ".ソ"},
        {"ｱｲ\\ｳ.ｴ", "", "ｱｲ\\", "ｳ", ".ｴ"},   // half-width kana are single bytes
    };
    // Each path is split into all four parts and every part is compared, empty parts included.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        char drive[PF_MAX_PATH], dir[PF_MAX_PATH], name[PF_MAX_PATH], ext[PF_MAX_PATH];
        pf_splitpath(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(ext, c.ext);
    }
    // A path too long for the part buffers is not split at all.
    std::string longest = "C:\\" + std::string(PF_MAX_PATH, 'a');
    // Preset to "x" so the check proves the parts are emptied, not just left untouched.
    char dir[PF_MAX_PATH] = "x", name[PF_MAX_PATH] = "x";
    pf_splitpath(longest.c_str(), nullptr, dir, name, nullptr);
    EXPECT_STREQ(dir, "");
    EXPECT_STREQ(name, "");
}

TEST_F(Platform, ProfileMissingFileGivesTheDefaultCutToFit) {
    std::string ini = dir.at("none.ini");
    char out[3];
    // A missing file gives the default; the result is the count of characters stored.
    EXPECT_EQ(pf_profile_get("system", "randomflag", "1", out, sizeof out, ini.c_str()), 1u);
    EXPECT_STREQ(out, "1");
    // "12345" does not fit in 3 bytes: two characters and the terminator are stored, and 2 is
    // returned.
    EXPECT_EQ(pf_profile_get("system", "x", "12345", out, sizeof out, ini.c_str()), 2u);
    EXPECT_STREQ(out, "12");
    EXPECT_FALSE(pf_exists(ini.c_str()));
}

TEST_F(Platform, ProfileReadsCrlfAndLfFiles) {
    for (const char *eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(strlen(eol) == 2 ? "CRLF" : "LF");
        std::string e = eol;
        std::string ini = dir.at("read.ini");
        // Spaces around the key and value are trimmed while the inner space in "x y" is kept;
        // section and key names match without regard to case.
        ASSERT_TRUE(write_file(ini, "[System]" + e + "  Key1 = 5 " + e + "other=x y" + e + e +
                                        "[windowplace]" + e + "xposition=120" + e));
        char out[16];
        const struct {
            const char *section, *key, *want;
        } reads[] = {
            {"system", "key1", "5"},   {"SYSTEM", "KEY1", "5"},       {"System", "other", "x y"},
            {"windowplace", "xposition", "120"}, {"system", "xposition", "dflt"},
            {"nosuch", "key1", "dflt"},
        };
        for (auto &r : reads) {
            // A key looked up in the wrong section, or in a section that is absent, gives the
            // default.
            pf_profile_get(r.section, r.key, "dflt", out, sizeof out, ini.c_str());
            EXPECT_STREQ(out, r.want) << r.section << "/" << r.key;
        }
    }
}

TEST_F(Platform, ProfileWriteReplacesInPlaceAndAddsWhereItBelongs) {
    std::string ini = dir.at("w.ini");
    ASSERT_TRUE(write_file(ini, "[System]\r\nKey1 = 5\r\nother=x\r\n[windowplace]\r\nxposition=300\r\n"));
    // "Key1" matches the existing line, which is rewritten in place as "Key1=7", dropping the
    // spaces.
    ASSERT_TRUE(pf_profile_set("System", "Key1", "7", ini.c_str()));
    // A new key goes at the end of its section, before the next section header.
    ASSERT_TRUE(pf_profile_set("system", "added", "8", ini.c_str()));
    // A section that does not exist yet is appended at the end of the file.
    ASSERT_TRUE(pf_profile_set("new", "k", "v", ini.c_str()));
    char out[16];
    const struct {
        const char *section, *key, *want;
    } reads[] = {
        {"system", "key1", "7"}, {"system", "other", "x"}, {"system", "added", "8"},
        {"windowplace", "xposition", "300"}, {"new", "k", "v"},
    };
    for (auto &r : reads) {
        pf_profile_get(r.section, r.key, "dflt", out, sizeof out, ini.c_str());
        EXPECT_STREQ(out, r.want) << r.section << "/" << r.key;
    }
    std::string text = contents(ini);
    EXPECT_EQ(text.find("= 5"), std::string::npos);
#ifndef _WIN32
    // Every other line is kept as it was, and new lines take the file's CRLF.
    EXPECT_EQ(text, "[System]\r\nKey1=7\r\nother=x\r\nadded=8\r\n[windowplace]\r\nxposition=300\r\n"
                    "[new]\r\nk=v\r\n");
    std::string lf = dir.at("lf.ini");
    // This file uses LF, has a blank line between sections and no final line break.
    ASSERT_TRUE(write_file(lf, "[a]\nx=1\n\n[b]\ny=2"));
    ASSERT_TRUE(pf_profile_set("a", "z", "3", lf.c_str()));
    ASSERT_TRUE(pf_profile_set("b", "w", "4", lf.c_str()));
    // New lines take LF; "z=3" goes before the blank line, and "y=2" gains a line break before
    // "w=4" is added.
    EXPECT_EQ(contents(lf), "[a]\nx=1\nz=3\n\n[b]\ny=2\nw=4\n");
#endif
}

TEST_F(Platform, ProfileNullValueRemovesTheKeyAndNullKeyTheSection) {
    std::string ini = dir.at("d.ini");
    ASSERT_TRUE(write_file(ini, "[a]\r\nx=1\r\ny=2\r\n[b]\r\nz=3\r\n[c]\r\nw=4\r\n"));
    // A null value removes just that key; a null key removes the whole section with all its keys.
    ASSERT_TRUE(pf_profile_set("a", "x", nullptr, ini.c_str()));
    ASSERT_TRUE(pf_profile_set("b", nullptr, nullptr, ini.c_str()));
    char out[8];
    const struct {
        const char *section, *key, *want;
    } reads[] = {{"a", "x", "-"}, {"a", "y", "2"}, {"b", "z", "-"}, {"c", "w", "4"}};
    for (auto &r : reads) {
        pf_profile_get(r.section, r.key, "-", out, sizeof out, ini.c_str());
        EXPECT_STREQ(out, r.want) << r.section << "/" << r.key;
    }
#ifndef _WIN32
    // Section c and the remaining key of a are kept, with their lines unchanged.
    EXPECT_EQ(contents(ini), "[a]\r\ny=2\r\n[c]\r\nw=4\r\n");
#endif
}

TEST_F(Platform, ProfileWriteCreatesTheFile) {
    std::string ini = dir.at("sub\\new.ini");
    // Only the folder "sub" is made here; pf_profile_set then creates the file itself.
    ASSERT_TRUE(pf_make_path(ini.c_str()));
    ASSERT_TRUE(pf_profile_set("system", "hash", "0A1B2C3D", ini.c_str()));
    char out[9];
    // 8 is the length of the stored value, which fits in the 9-byte buffer with its terminator.
    EXPECT_EQ(pf_profile_get("system", "hash", "0", out, sizeof out, ini.c_str()), 8u);
    EXPECT_STREQ(out, "0A1B2C3D");
}

#ifndef _WIN32
TEST_F(Platform, ProfileFailedWriteLeavesTheOldFileWhole) {
    std::string ini = dir.at("keep.ini");
    const std::string before = "[system]\nrandomflag=3\n";
    ASSERT_TRUE(write_file(ini, before));
    // The first write fails, so the new content cannot be written in full.
    pf_fail_write_after = 1;
    EXPECT_FALSE(pf_profile_set("system", "randomflag", "5", ini.c_str()));
    EXPECT_EQ(contents(ini), before);
    // The old file is whole, and no other file is left behind in the folder.
    EXPECT_EQ(without_dots(list(dir.path())), std::vector<std::string>{"keep.ini"});
    // Names that would not read back as themselves are refused.
    EXPECT_FALSE(pf_profile_set("system", "a=b", "1", ini.c_str()));
    EXPECT_FALSE(pf_profile_set("sys]tem", "a", "1", ini.c_str()));
    EXPECT_FALSE(pf_profile_set("system", "a", "1\r\n[x]", ini.c_str()));
    EXPECT_EQ(contents(ini), before);
}
#endif

TEST_F(Platform, WriteFaultStoresPartOfTheNthWriteOnly) {
    std::string p = dir.at("w");
    PfFile f;
    ASSERT_TRUE(pf_open(&f, p.c_str(), PF_OPEN_TRUNCATE));
    // With 2, the first write goes through whole and the second is cut short.
    pf_fail_write_after = 2;
    EXPECT_EQ(pf_write(&f, "0123456789", 10), 10u);
    uint32_t got = pf_write(&f, "abcdefgh", 8);
    EXPECT_LT(got, 8u);
    // The hook resets to 0 once spent, so later writes are whole again.
    EXPECT_EQ(pf_fail_write_after, 0u);   // spent
    EXPECT_EQ(pf_write(&f, "XY", 2), 2u);
    pf_close(&f);
    // The short write's stored prefix stays in the file, and the next write continues right after
    // it.
    EXPECT_EQ(contents(p), "0123456789" + std::string("abcdefgh").substr(0, got) + "XY");
}

TEST_F(Platform, OpenFaultRefusesEveryWriteOpenAndTouchesNothing) {
    std::string old = dir.at("old"), fresh = dir.at("fresh");
    ASSERT_TRUE(write_file(old, "keep"));
    pf_fail_open_write = 1;
    for (PfOpenMode mode : {PF_OPEN_WRITE_EXISTING, PF_OPEN_ALWAYS, PF_OPEN_CREATE_NEW, PF_OPEN_TRUNCATE}) {
        PfFile f;
        // With the hook set, every mode that writes fails on an existing file and on a new name
        // alike.
        EXPECT_FALSE(pf_open(&f, old.c_str(), mode)) << "mode " << mode;
        EXPECT_FALSE(pf_open(&f, fresh.c_str(), mode)) << "mode " << mode;
        pf_close(&f);
    }
    PfFile f;
    // Opening for reading is not affected by the hook.
    EXPECT_TRUE(pf_open(&f, old.c_str(), PF_OPEN_READ));
    pf_close(&f);
    pf_fail_open_write = 0;
    EXPECT_EQ(contents(old), "keep");
    // Neither file was touched: the old one keeps its bytes and the new name was never created.
    EXPECT_FALSE(pf_exists(fresh.c_str()));
}

#ifndef _WIN32
TEST(HostNames, MapOnlyWhenTheyComeBackUnchanged) {
    const struct {
        const char *core, *host;   // nullptr: no form on that side
    } to_host[] = {
        {"\\tmp\\表\\x", u8"/tmp/表/x"},
        {"a\\ｱ.txt", u8"a/ｱ.txt"},
        {"\x87\x90", nullptr},   // NEC's ≒: the host form comes back as the other code of ≒
        {"a\\\x95", nullptr},    // a lead byte with no second byte
    };
    for (auto &c : to_host) {
        char out[64];
        bool ok = pf_path_to_host(c.core, out, sizeof out);
        EXPECT_EQ(ok, c.host != nullptr) << c.core;
        // The output is compared only when a conversion was expected and succeeded; a refused one
        // is checked by its result alone.
        if (ok && c.host) {
            EXPECT_STREQ(out, c.host);
        }
    }
    const struct {
        const char *host, *core;
    } from_host[] = {
        {u8"/tmp/表/x", "\\tmp\\表\\x"},
        {u8"😀.txt", nullptr},   // no Shift-JIS form
        {"a\\b", nullptr},       // a '\' inside a host name
        {u8"¥", nullptr},        // would come in as '\'
        {u8"〜", nullptr},       // WAVE DASH would come back as FULLWIDTH TILDE
    };
    for (auto &c : from_host) {
        char out[64];
        bool ok = pf_path_from_host(c.host, out, sizeof out);
        EXPECT_EQ(ok, c.core != nullptr) << c.host;
        if (ok && c.core) {
            EXPECT_STREQ(out, c.core);
        }
    }
    char small[4];
    // "\tmp" becomes "/tmp", which needs 5 bytes with its terminator, so a 4-byte buffer is
    // refused.
    EXPECT_FALSE(pf_path_to_host("\\tmp", small, sizeof small));   // does not fit
}

TEST_F(Platform, SearchesCountHostNamesWithNoShiftJisFormAndSkipThem) {
    std::string host = host_of(dir.path());
    const std::string emoji = host + u8"😀.txt";   // kept out of the macros, which quote it
    for (const char *name : {u8"😀.txt", "back\\slash", u8"ok表.txt"}) {
        // The names are made through the host directly, because at least two of them have no core
        // form to pass to the platform layer.
        int fd = open((host + name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    // The counter is global and only grows, so the difference is taken: the emoji name and the one
    // holding a '\' make 2.
    uint32_t before = pf_unmapped_names;
    EXPECT_EQ(list(dir.path()), (std::vector<std::string>{".", "..", "ok表.txt"}));
    EXPECT_EQ(pf_unmapped_names - before, 2u);
    struct stat st;
    // A skipped name is only left out of the listing; the file itself stays on disk.
    EXPECT_EQ(stat(emoji.c_str(), &st), 0);   // left alone
}
#endif

}  // namespace
