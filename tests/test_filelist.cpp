// The list builder on real trees: list format, depth-first order, skipped dot names, counts and
// classes, double-byte names, items outside the base folder, and items that cannot be taken.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "tests/support/fs.h"
#include "tests/support/links.h"
#include "tests/support/selection.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::set<std::string> as_set(const std::vector<std::string> &v) { return {v.begin(), v.end()}; }

class FileList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        list_reset();
    }
    void TearDown() override { list_free(); }

    void file(const std::string &rel, size_t size) {
        std::string path = tmp.at(rel);
        size_t cut = path.rfind('\\');
        ASSERT_TRUE(pf_make_path(path.substr(0, cut + 1).c_str())) << rel;
        ASSERT_TRUE(write_file(path, std::string(size, 'x'))) << rel;
    }
    void dir(const std::string &rel) { ASSERT_TRUE(pf_make_path(tmp.at(rel + "\\").c_str())); }

    // Takes the items in order as the intake does; returns what foldersyori said for each.
    std::vector<bool> select(const std::vector<std::string> &rels) {
        std::vector<std::string> paths;
        for (const std::string &r : rels) paths.push_back(tmp.at(r));
        return select_items(paths);
    }

    // Every folder comes before its own subfolders.
    void expect_parents_first(const std::vector<std::string> &folders) {
        for (size_t i = 0; i < folders.size(); i++) {
            size_t cut = folders[i].rfind('\\');
            if (cut == std::string::npos) continue;
            auto parent = std::find(folders.begin(), folders.end(), folders[i].substr(0, cut));
            EXPECT_TRUE(parent < folders.begin() + i) << folders[i] << " before its parent";
        }
    }

    TempDir tmp;
};

// The bytes of the lists: each path over the old final NUL, ended by one more NUL.
TEST_F(FileList, ListsArePackedPathsEndedByAnExtraNul) {
    file("a", 100);
    file("b\\c", 64);
    EXPECT_EQ(select({"a", "b"}), (std::vector<bool>{true, true}));
    EXPECT_STREQ(folder, tmp.path());
    ASSERT_EQ(membyte, 7);
    EXPECT_EQ(std::string(memory, 7), std::string("a\0b\\c\0\0", 7));
    ASSERT_EQ(membyte2, 3);
    EXPECT_EQ(std::string(memory2, 3), std::string("b\0\0", 3));
    EXPECT_EQ(filesuu, 2u);
    EXPECT_EQ(fileblock, 3u + 2u);   // floor(100 / 32) + 64 / 32
    EXPECT_EQ(maxdepth, 1u);
    EXPECT_EQ(skipsuu, 0u);
}

// A nested tree with an empty folder, dot names at several levels and both file classes.
TEST_F(FileList, WalksNestedTreeSkippingDotNames) {
    file("photos\\b.jpg", 40);
    file("photos\\2010\\a.jpg", 4096);
    file("photos\\2010\\deep\\x.zel", 100);
    file("photos\\Y.ZEL", 33);   // the class test is case-sensitive: a plain file
    dir("photos\\empty");
    file("photos\\.profile", 10);
    file("photos\\.git\\config", 10);
    file("photos\\.git\\objects\\o", 10);
    file("photos\\2010\\.cache\\c", 10);
    EXPECT_EQ(select({"photos"}), std::vector<bool>{true});

    std::vector<std::string> folders = list_entries(memory2);
    EXPECT_EQ(as_set(folders), (std::set<std::string>{"photos", "photos\\2010",
                                                      "photos\\2010\\deep", "photos\\empty"}));
    EXPECT_EQ(folders.size(), 4u);
    expect_parents_first(folders);
    std::vector<std::string> files = list_entries(memory);
    EXPECT_EQ(as_set(files), (std::set<std::string>{"photos\\b.jpg", "photos\\2010\\a.jpg",
                                                    "photos\\2010\\deep\\x.zel", "photos\\Y.ZEL"}));
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(filesuu, 3u);
    EXPECT_EQ(fileblock, 1u + 128u + 1u);
    EXPECT_EQ(zelfilesuu, 1u);
    EXPECT_EQ(zelfileblock, 3u);
    EXPECT_EQ(maxdepth, 3u);
    EXPECT_EQ(skipsuu, 0u);
}

#ifdef _WIN32
TEST_F(FileList, HiddenAndSystemEntriesAreListed) {
    file("top\\hidden.txt", 5);
    file("top\\sys\\inner.txt", 5);
    ASSERT_TRUE(pf_set_attributes(tmp.at("top\\hidden.txt").c_str(), PF_ATTR_HIDDEN));
    ASSERT_TRUE(pf_set_attributes(tmp.at("top\\sys").c_str(), PF_ATTR_SYSTEM | PF_ATTR_HIDDEN));
    select({"top"});
    EXPECT_EQ(as_set(list_entries(memory)),
              (std::set<std::string>{"top\\hidden.txt", "top\\sys\\inner.txt"}));
    EXPECT_EQ(as_set(list_entries(memory2)), (std::set<std::string>{"top", "top\\sys"}));
}
#endif

// 表 (95 5C), ソ (83 5C) and 能 (94 5C) end in the byte of '\'. Siblings that the search returns
// after such a folder must still be listed under the right parent.
TEST_F(FileList, DoubleByteNamesEndingIn5CAreCutBackWhole) {
    file("表\\a.txt", 1);
    file("表\\ソ\\能.dat", 1);
    file("表\\ソ\\ソ\\x", 1);
    file("表\\能.txt", 1);
    file("表\\能\\f.txt", 1);
    file("表\\z.txt", 1);
    select({"表"});
    EXPECT_EQ(as_set(list_entries(memory)),
              (std::set<std::string>{"表\\a.txt", "表\\ソ\\能.dat", "表\\ソ\\ソ\\x", "表\\能.txt",
                                     "表\\能\\f.txt", "表\\z.txt"}));
    EXPECT_EQ(as_set(list_entries(memory2)),
              (std::set<std::string>{"表", "表\\ソ", "表\\ソ\\ソ", "表\\能"}));
    EXPECT_EQ(list_entries(memory).size(), 6u);
    EXPECT_EQ(skipsuu, 0u);
}

// Relative paths are cut by the first item's folder. An item below it keeps its subfolders; an
// item elsewhere (cutting it would name another file) and a missing item are skipped and counted,
// never listed from an earlier item's record.
TEST_F(FileList, ItemsOutsideTheBaseFolderOrMissingAreSkipped) {
    file("base\\a.txt", 1);
    file("base\\sub\\b.txt", 1);
    file("other\\c.txt", 1);
    dir("base\\folder");
    std::vector<bool> r = select({"base\\a.txt", "base\\sub\\b.txt", "other\\c.txt",
                                  "base\\folder", "base\\missing.txt", "base\\folder2"});
    EXPECT_EQ(r, (std::vector<bool>{true, true, false, true, false, false}));
    EXPECT_STREQ(folder, tmp.at("base\\").c_str());
    EXPECT_EQ(list_entries(memory), (std::vector<std::string>{"a.txt", "sub\\b.txt"}));
    EXPECT_EQ(list_entries(memory2), std::vector<std::string>{"folder"});
    EXPECT_EQ(skipsuu, 3u);
    EXPECT_EQ(filesuu, 2u);
}

// No fixed table of searches: a chain of 40 nested folders is walked to the bottom.
TEST_F(FileList, DeepChainIsWalkedCompletely) {
    std::string rel = "d";
    for (int i = 0; i < 40; i++) {
        file(rel + "\\f", 1);
        rel += "\\d";
    }
    select({"d"});
    EXPECT_EQ(list_entries(memory2).size(), 40u);
    EXPECT_EQ(filesuu, 40u);
    EXPECT_EQ(maxdepth, 40u);
    EXPECT_EQ(skipsuu, 0u);
}

// Links are never followed: a link to a folder outside the selection, a link to a file and a
// dangling link inside a selected folder, and a link selected by itself, are each skipped and
// counted as a link; nothing they lead to is listed.
TEST_F(FileList, LinksAreSkippedAndCountedNeverFollowed) {
    file("outside\\victim.txt", 1);
    file("outside\\sub\\deep.txt", 1);
    file("d\\own.txt", 1);
    std::string why;
    ASSERT_TRUE(make_symlink(host_path(tmp.at("d\\dlink")), "../outside", LINK_TO_FOLDER, &why))
        << why;
    std::vector<std::string> items = {"d", "d\\dlink"};
    uint32_t links = 2;   // dlink inside d, and dlink selected
    if (make_symlink(host_path(tmp.at("d\\flink")), "../outside/victim.txt", LINK_TO_FILE, &why)) {
        ASSERT_TRUE(make_symlink(host_path(tmp.at("d\\gone")), "../nowhere", LINK_TO_FILE, &why));
        items.push_back("d\\flink");
        links += 3;
    } else {
        printf("links to files not tested here: %s\n", why.c_str());
    }
    std::vector<bool> r = select(items);
    EXPECT_EQ(r, std::vector<bool>(items.size(), false));
    EXPECT_EQ(list_entries(memory), std::vector<std::string>{"d\\own.txt"});
    EXPECT_EQ(list_entries(memory2), std::vector<std::string>{"d"});
    EXPECT_EQ(linksuu, links);
    EXPECT_EQ(skipsuu, links);
    EXPECT_EQ(filesuu, 1u);
    EXPECT_EQ(maxdepth, 1u);
}

#ifndef _WIN32
std::string host_of(const std::string &core) {
    char host[4 * PF_MAX_PATH];
    EXPECT_TRUE(pf_path_to_host(core.c_str(), host, sizeof host));
    return host;
}

void host_file(const std::string &host) {
    int fd = open(host.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << host;
    close(fd);
}

// A name with no Shift-JIS form is left out by the platform; the walk reports the folder as
// incomplete and lists the rest.
TEST_F(FileList, HostNameWithoutShiftJisFormFailsTheWalk) {
    file("top\\ok.txt", 1);
    host_file(host_of(tmp.at("top")) + "/\xF0\x9F\x98\x80.txt");   // an emoji
    EXPECT_EQ(select({"top"}), std::vector<bool>{false});
    EXPECT_EQ(list_entries(memory), std::vector<std::string>{"top\\ok.txt"});
    EXPECT_EQ(list_entries(memory2), std::vector<std::string>{"top"});
    EXPECT_EQ(skipsuu, 1u);
}

// Entries whose path would pass 259 bytes (made on the host side, beyond the core's limit) are
// skipped and counted, not cut: a file one byte too long, and a folder whose search pattern
// ("\*") would not fit. A name that just fits is listed.
TEST_F(FileList, OverLongPathsFailTheirItemOnly) {
    std::string top = tmp.at("top");
    size_t room = 259 - (top.size() + 1);   // bytes left for a name directly in top
    dir("top");
    file("top\\" + std::string(room, 'a'), 1);                         // exactly 259 bytes
    std::string host = host_of(top);
    host_file(host + "/" + std::string(room + 1, 'b'));               // 260 bytes
    ASSERT_EQ(mkdir((host + "/" + std::string(room - 1, 'c')).c_str(), 0755), 0);  // + "\*" = 260
    file("top\\z.txt", 1);
    EXPECT_EQ(select({"top"}), std::vector<bool>{false});
    EXPECT_EQ(as_set(list_entries(memory)),
              (std::set<std::string>{"top\\" + std::string(room, 'a'), "top\\z.txt"}));
    EXPECT_EQ(list_entries(memory2), std::vector<std::string>{"top"});
    EXPECT_EQ(skipsuu, 2u);
}
#endif

}  // namespace
