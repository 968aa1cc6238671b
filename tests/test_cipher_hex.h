// Hex text helpers for the cipher tests' vector tables: parse hex (blanks skipped) and print bytes
// so that a failing check shows both sides.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

inline std::vector<unsigned char> hextobin(const char *hex) {
    std::vector<unsigned char> out;
    int nibbles = 0, value = 0;
    for (const char *p = hex; *p; p++) {
        char c = *p;
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else continue;
        value = value * 16 + d;
        if (++nibbles == 2) {
            out.push_back((unsigned char)value);
            nibbles = value = 0;
        }
    }
    return out;
}

inline std::string bintohex(const unsigned char *bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

inline std::string bintohex(const std::vector<unsigned char> &v) { return bintohex(v.data(), v.size()); }
