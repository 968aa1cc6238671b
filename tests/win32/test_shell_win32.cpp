// The shell binding against the real registry and shell link objects: the exact bytes of the
// association, writes that only happen when something differs, removal of whole key trees, and
// the Send To link read back through the shell's own link object.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "jobs/jobstate.h"
#include "settings/options.h"
#include "settings/shell.h"
#include "settings/store.h"
#include "tests/settings_sandbox.h"

namespace {

struct RawValue {
    DWORD type = 0;
    std::string bytes = "<none>";   // as stored, the terminating NUL included
};

struct Link {
    std::string target, workdir, arguments;
    int show = -1;
};

class Shell : public ::testing::Test {
protected:
    SettingsSandbox box;
    std::string prog, exe;
    // Value of kanrentuutisuu taken in SetUp, so that notices() counts only the notifications sent
    // during the test itself.
    uint32_t notices0 = 0;

    void SetUp() override {
        ASSERT_TRUE(box.open());
        // A blank and a double-byte character whose trail byte is '\' (0x95 0x5C) in the path.
        prog = box.root + "\\my \x95\x5c\\";
        exe = prog + "Zelko.exe";
        ASSERT_TRUE(sandbox_mkdir(prog));
        ASSERT_TRUE(sandbox_write(exe, "MZ"));
        ASSERT_TRUE(pf_strcpy(inifilepath, sizeof inifilepath, (box.root + "\\zelko.ini").c_str()));
        ASSERT_TRUE(pf_strcpy(applidir, sizeof applidir, prog.c_str()));
        ASSERT_TRUE(pf_strcpy(zelkoexe, sizeof zelkoexe, exe.c_str()));
        options_default();
        notices0 = kanrentuutisuu;
    }

    void TearDown() override {
        // Emptied before the sandbox closes, so the ini path does not point into a folder that is
        // gone.
        inifilepath[0] = 0;
        box.close();
    }

    // Difference from the SetUp value; for example, 7 at SetUp and 8 after one write gives 1.
    uint32_t notices() { return kanrentuutisuu - notices0; }

    // Read straight from the private key that stands in for HKEY_CLASSES_ROOT.
    RawValue raw(const char *subkey) {
        RawValue v;
        HKEY key;
        if (RegOpenKeyExA(box.classes, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
        char buf[512];
        DWORD len = sizeof buf;
        if (RegQueryValueExA(key, "", NULL, &v.type, (BYTE *)buf, &len) == ERROR_SUCCESS)
            v.bytes.assign(buf, len);
        RegCloseKey(key);
        return v;
    }

    bool key_exists(const char *subkey) {
        HKEY key;
        if (RegOpenKeyExA(box.classes, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
};

// Appends the NUL that raw() keeps; z("zelkofile") is 10 bytes, matching a REG_SZ read back byte
// for byte.
std::string z(const std::string &s) { return s + '\0'; }

Link read_link(const std::string &path) {
    Link l;
    IShellLinkA *link = NULL;
    IPersistFile *file = NULL;
    WCHAR wide[MAX_PATH];
    char text[MAX_PATH];
    // Each call initialises COM for itself and uninitialises it at the end, so the test needs no
    // COM setup of its own.
    CoInitialize(NULL);
    // The ANSI path becomes wide through the ANSI code page, so a double-byte file name reaches
    // Load as the same name.
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   (void **)&link)) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void **)&file)) &&
        SUCCEEDED(file->Load(wide, STGM_READ))) {
        // SLGP_RAWPATH returns the path as stored in the link, without expanding environment
        // strings.
        if (SUCCEEDED(link->GetPath(text, MAX_PATH, NULL, SLGP_RAWPATH))) l.target = text;
        if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) l.workdir = text;
        if (SUCCEEDED(link->GetArguments(text, MAX_PATH))) l.arguments = text;
        // Reached only after a successful load, so a show of -1 means the link could not be read.
        link->GetShowCmd(&l.show);
    }
    // Only interfaces actually obtained are released, in reverse order of acquisition.
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return l;
}

TEST(ShellRoot, AssociationsLiveUnderClassesRoot) {
    EXPECT_EQ(reg_classes_root, (RegRoot)HKEY_CLASSES_ROOT);
}

TEST_F(Shell, AssociationIsStoredByteForByte) {
    // Set before the save so that setteikakikomi writes the association; one shell notification is
    // expected for it.
    kanrenflag = 1;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(notices(), 1u);
    struct {
        const char *key;
        std::string bytes;
    } expected[] = {
        {".zel", z("zelkofile")},
        {"zelkofile", z("Zelko \x83\x74\x83\x40\x83\x43\x83\x8b")},   // "Zelko ファイル"
        {"zelkofile\\shell\\open\\command", z("\"" + exe + "\" \"%1\"")},
        {"zelkofile\\DefaultIcon", z("\"" + exe + "\",1")},
    };
    // Each default value must be REG_SZ with exactly these bytes, the terminating NUL included.
    for (const auto &e : expected) {
        RawValue v = raw(e.key);
        EXPECT_EQ(v.type, (DWORD)REG_SZ) << e.key;
        EXPECT_EQ(v.bytes, e.bytes) << e.key;
    }
}

// The registry does not mark a key rewritten with its own value, so "nothing was written" shows
// in the writer's result and in the notifications.
TEST_F(Shell, LoadRepointsAMovedProgramAndLeavesACorrectOneAlone) {
    ASSERT_EQ(regkakikomi(), 1);
    // Loading finds the association already correct: it sets kanrenflag and sends no notice, and a
    // second write then returns 0.
    setteiyomikomi();
    EXPECT_EQ(kanrenflag, 1);
    EXPECT_EQ(notices(), 0u);
    EXPECT_EQ(regkakikomi(), 0);

    // Pointing zelkoexe elsewhere makes the stored command and icon differ, so loading rewrites
    // them and notifies once, while ".zel" keeps its value.
    std::string moved = box.root + "\\moved\\Zelko.exe";
    ASSERT_TRUE(pf_strcpy(zelkoexe, sizeof zelkoexe, moved.c_str()));
    setteiyomikomi();
    EXPECT_EQ(notices(), 1u);
    EXPECT_EQ(raw(".zel").bytes, z("zelkofile"));
    EXPECT_EQ(raw("zelkofile\\shell\\open\\command").bytes, z("\"" + moved + "\" \"%1\""));
    EXPECT_EQ(raw("zelkofile\\DefaultIcon").bytes, z("\"" + moved + "\",1"));
}

TEST_F(Shell, ValuesOfAnotherTypeOrTooLongAreRewritten) {
    ASSERT_EQ(regkakikomi(), 1);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(box.classes, ".zel", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Same 10 bytes as the correct value, but REG_BINARY; the type alone must trigger a rewrite.
    RegSetValueExA(key, "", 0, REG_BINARY, (const BYTE *)"zelkofile", 10);
    RegCloseKey(key);
    // A 400-character value that does not fit a 270-byte read, as the next line confirms by
    // getting 0; the writer must still replace it.
    std::string longer(400, 'x');
    SetRegStringValueEx(reg_classes_root, "zelkofile\\DefaultIcon", "", longer.c_str());
    char buf[270];
    EXPECT_EQ(GetRegStringValueEx(reg_classes_root, "zelkofile\\DefaultIcon", "", buf, 270), 0);

    EXPECT_EQ(regkakikomi(), 1);
    EXPECT_EQ(raw(".zel").type, (DWORD)REG_SZ);
    EXPECT_EQ(raw(".zel").bytes, z("zelkofile"));
    EXPECT_EQ(raw("zelkofile\\DefaultIcon").bytes, z("\"" + exe + "\",1"));
}

TEST_F(Shell, RemovalTakesBothKeyTreesAndTellsTheShell) {
    ASSERT_EQ(regkakikomi(), 1);
    // Extra subkeys under both trees, plus a sibling key sharing the ".zel" prefix, check that
    // whole trees are deleted and that nothing is matched by prefix.
    SetRegStringValueEx(reg_classes_root, "zelkofile\\shell\\edit\\command", "", "edit");
    SetRegStringValueEx(reg_classes_root, ".zel\\ShellNew", "NullFile", "");
    SetRegStringValueEx(reg_classes_root, ".zelx", "", "neighbour");
    kanrenflag = 0;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(notices(), 1u);
    EXPECT_FALSE(key_exists(".zel"));
    EXPECT_FALSE(key_exists("zelkofile"));
    EXPECT_TRUE(key_exists(".zelx"));   // only the two keys go
    // After removal the association check finds no association.
    EXPECT_EQ(kanrenkakunin(), 0);
}

TEST_F(Shell, SendToLinkReadsBackThroughTheShell) {
    // The Send To folder must exist beforehand for the link to be written.
    ASSERT_TRUE(sandbox_mkdir(box.sendto));
    std::string path = box.sendto + "\\Zelko.lnk";
    okuruflag = 1;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(okuruflag, 1);
    Link l = read_link(path);
    EXPECT_EQ(l.target, exe);
    EXPECT_EQ(l.workdir, prog);
    EXPECT_EQ(l.arguments, "");
    EXPECT_EQ(l.show, SW_SHOWNORMAL);

    // Saved again for a program that moved: the link is replaced.
    std::string moved = box.root + "\\Zelko2.exe";
    ASSERT_TRUE(sandbox_write(moved, "MZ"));
    ASSERT_TRUE(pf_strcpy(zelkoexe, sizeof zelkoexe, moved.c_str()));
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(read_link(path).target, moved);

    // Clearing okuruflag and saving deletes the link file.
    okuruflag = 0;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_FALSE(pf_exists(path.c_str()));
}

TEST_F(Shell, ShortcutNamesAreTakenInTheAnsiCodePage) {
    // The link name is given in the ANSI code page; read_link converts it the same way to open it.
    std::string path = box.root + "\\\x83\x5b\x83\x8b\x83\x52.lnk";   // "ゼルコ.lnk"
    ASSERT_EQ(CreateShortcut(path.c_str(), exe.c_str(), "ignored", prog.c_str(), SW_SHOWNORMAL), 1);
    EXPECT_TRUE(pf_exists(path.c_str()));
    Link l = read_link(path);
    EXPECT_EQ(l.target, exe);
    EXPECT_EQ(l.arguments, "");   // arguments are not applied

    // Folder that does not exist: creation returns 0 and leaves no file behind.
    std::string nowhere = box.root + "\\missing\\Zelko.lnk";
    EXPECT_EQ(CreateShortcut(nowhere.c_str(), exe.c_str(), "", prog.c_str(), SW_SHOWNORMAL), 0);
    EXPECT_FALSE(pf_exists(nowhere.c_str()));
}

}  // namespace
