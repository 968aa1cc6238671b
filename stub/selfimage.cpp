// Where this program's own image ends in its file, read from the PE headers the loader mapped.
//
// The build appends nothing to the stub and strips it, so the image is exactly the file as built:
// the self-decrypting output carries those bytes unchanged, and its container starts where the
// last section's raw data ends. cmake/append_stub.cmake refuses a stub whose file is longer than
// that (a debug directory, a certificate, a symbol table), so writer and reader always agree.
#include "stub/stub.h"

uint32_t selfimage_length() {
    const unsigned char *base = reinterpret_cast<const unsigned char *>(GetModuleHandleA(NULL));
    const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
    const IMAGE_NT_HEADERS32 *nt =
        reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return 0;
    const IMAGE_SECTION_HEADER *s = IMAGE_FIRST_SECTION(nt);
    uint32_t end = 0;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; i++) {
        if (s[i].SizeOfRawData == 0) continue;   // .bss-like: nothing in the file
        uint32_t e = s[i].PointerToRawData + s[i].SizeOfRawData;
        if (e > end) end = e;
    }
    return end;
}
