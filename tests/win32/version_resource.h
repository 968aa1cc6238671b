// A program's version information read back as Windows reads it (GetFileVersionInfo).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Result of read_version_resource. found stays false, and every other member keeps its zero or
// empty value, when the file has no readable version block. file_ms and file_ls are the two 32-bit
// halves of the fixed file version. Only the high half of the product version is kept.
struct VersionResource {
    bool found = false;
    DWORD file_ms = 0, file_ls = 0, product_ms = 0;
    std::string file_version, product_version, original_name;
};

inline std::string version_text(std::vector<char> &block, const char *key) {
    std::string path = std::string("\\StringFileInfo\\041104b0\\") + key;
    char *text = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void **>(&text), &len) ||
        !text)
        return "<none>";
    return std::string(text, len > 0 ? len - 1 : 0);
}

inline VersionResource read_version_resource(const std::string &path) {
    VersionResource v;
    // A size of 0 means no version resource or an unreadable file, and v is returned with found
    // false.
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return v;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return v;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT len = 0;
    // The root query "\\" yields the fixed part; a null pointer or a wrong dwSignature is treated
    // like a missing resource.
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void **>(&fixed), &len) || !fixed ||
        fixed->dwSignature != 0xFEEF04BD)
        return v;
    v.found = true;
    v.file_ms = fixed->dwFileVersionMS;
    v.file_ls = fixed->dwFileVersionLS;
    v.product_ms = fixed->dwProductVersionMS;
    v.file_version = version_text(block, "FileVersion");
    v.product_version = version_text(block, "ProductVersion");
    v.original_name = version_text(block, "OriginalFilename");
    return v;
}

// Expects the build's version in both the numbers and the texts.
#define EXPECT_BUILD_VERSION(v, name)                                                        \
    do {                                                                                     \
        EXPECT_TRUE((v).found);                                                              \
        EXPECT_EQ((v).file_ms, (DWORD)((ZELKO_VERSION_MAJOR << 16) | ZELKO_VERSION_MINOR));  \
        EXPECT_EQ((v).file_ls, 0u);                                                          \
        EXPECT_EQ((v).product_ms, (v).file_ms);                                              \
        EXPECT_EQ((v).file_version, ZELKO_VERSION);                                          \
        EXPECT_EQ((v).product_version, ZELKO_VERSION);                                       \
        EXPECT_EQ((v).original_name, name);                                                  \
    } while (0)
