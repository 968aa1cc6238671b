// The wipe reaches the disk: a file of a repeated marker on a freshly made ext4 file system
// (a loop-mounted image) is erased by the tool, the file system is unmounted, and the raw image
// is searched for the marker. A plain delete is the control: it leaves the marker in the image,
// so a wipe whose overwrites never reach the disk fails here. The Linux build's test drives
// both builds of the tool.
#include <gtest/gtest.h>

#include "tests/test_cli_process.h"

namespace {

#ifdef _WIN32

TEST(CliWipeDisk, RunsFromTheLinuxBuild) {
    GTEST_SKIP() << "the Linux build's test_cli_wipedisk mounts the image and runs both programs";
}

#else

const size_t IMAGE_BYTES = 16u << 20;
const size_t MARKER_COPIES = 4096;

// A Linux path as Wine shows it to a Windows program: the Linux root is drive Z:.
std::string winpath(const std::string &p) {
    std::string w = "Z:" + p;
    for (char &c : w)
        if (c == '/') c = '\\';
    return w;
}

size_t count_copies(const std::string &haystack, const std::string &needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        n++;
    return n;
}

// One image file, made into an ext4 file system on the first free loop device and mounted on a
// private folder; everything is undone in reverse order whatever happens in between.
class CliWipeDisk : public ::testing::Test {
protected:
    std::string root, image, mnt, loop;
    bool mounted = false;

    CliRun shell(const std::string &command) {
        return run_program("/bin/sh", {"-c", command}, "", root);
    }

    void SetUp() override {
        root = make_temp_dir();
        ASSERT_FALSE(root.empty());
        image = root + "/disk.img";
        mnt = root + "/mnt";
        ASSERT_TRUE(make_dir(mnt));
        CliRun probe = shell("command -v losetup && command -v mkfs.ext4 && test -e /dev/loop-control");
        if (probe.status != 0 || geteuid() != 0)
            GTEST_SKIP() << "loop devices, losetup, mkfs.ext4 or root rights are missing here: "
                            "the on-disk wipe test needs them";
        ASSERT_EQ(shell("truncate -s " + std::to_string(IMAGE_BYTES) + " " + image +
                        " && mkfs.ext4 -q -F " + image).status, 0);
        CliRun attach = shell("losetup -f --show " + image);
        if (attach.status != 0)
            GTEST_SKIP() << "no loop device can be attached here: " << attach.err;
        loop = attach.out.substr(0, attach.out.find('\n'));
        ASSERT_FALSE(loop.empty());
        CliRun m = shell("mount -t ext4 " + loop + " " + mnt);
        ASSERT_EQ(m.status, 0) << m.err;
        mounted = true;
    }

    void TearDown() override {
        if (mounted) shell("umount " + mnt);
        if (!loop.empty()) shell("losetup -d " + loop);
        if (!root.empty()) remove_tree(root);
    }

    // Writes the marker file and pushes it to the image, as a file that has long been on disk.
    std::string place_marker(const std::string &tag) {
        std::string marker = "<<zelko-wipe-" + tag + "-marker>>";
        std::string data;
        for (size_t i = 0; i < MARKER_COPIES; i++) data += marker;
        std::string path = mnt + "/secret.txt";
        EXPECT_TRUE(write_file(path, data));
        sync();
        return marker;
    }

    // Unmounts (every write reaches the image) and counts the marker in the raw image.
    size_t copies_on_disk(const std::string &marker) {
        sync();
        CliRun u = shell("umount " + mnt);
        EXPECT_EQ(u.status, 0) << u.err;
        if (u.status == 0) mounted = false;
        return count_copies(read_file(image), marker);
    }
};

TEST_F(CliWipeDisk, PlainDeleteLeavesTheData) {
    std::string marker = place_marker("control");
    ASSERT_EQ(remove((mnt + "/secret.txt").c_str()), 0);
    EXPECT_GE(copies_on_disk(marker), MARKER_COPIES);
}

TEST_F(CliWipeDisk, LinuxEraseLeavesNoCopy) {
    std::string marker = place_marker("linux");
    CliRun r = run_program(ZELKO_CLI, {"erase", "--passes", "3", mnt + "/secret.txt"}, "", root);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(mnt + "/secret.txt"));
    EXPECT_EQ(copies_on_disk(marker), 0u);
}

TEST_F(CliWipeDisk, WindowsEraseLeavesNoCopy) {
    if (!exists(ZELKO_OTHER_CLI))
        GTEST_SKIP() << "the Windows build of the tool is missing (" << ZELKO_OTHER_CLI
                     << "): build it first (make windows)";
    std::string marker = place_marker("windows");
    CliRun r = run_program(ZELKO_WINE_RUN,
                           {ZELKO_OTHER_CLI, "erase", "--passes", "3", winpath(mnt + "/secret.txt")},
                           "", root);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(mnt + "/secret.txt"));
    EXPECT_EQ(copies_on_disk(marker), 0u);
}

#endif

}  // namespace
