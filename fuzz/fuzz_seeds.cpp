// Seed maker of the container fuzz target: every fixture container becomes one seed as it is and,
// deciphered under whichever known password reads it, seeds in the framed plaintext form that the
// target enciphers again with its own password (fuzz/fuzz_input.h): once, and with every entry
// twice so that names conflict.
//   fuzz_seeds FIXTURE_DIR OUT_DIR
#include <dirent.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "cipher/password.h"
#include "format/format.h"
#include "jobs/list.h"
#include "fuzz_input.h"
#include "platform/platform.h"

namespace {

// The passwords of the fixture containers, as Shift-JIS bytes.
const char *const PASSWORDS[] = {
    "password1",
    "correct horse battery",
    "\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68\x82\x50\x82\x51",   // パスワード１２
};

bool read_host(const std::string &path, std::string *out) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    fclose(f);
    return true;
}

bool write_host(const std::string &path, const std::string &data) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// One entry's bytes (random block, then whole blocks) as a frame: count, random block, plaintext.
std::string frame(const std::string &entry) {
    uint32_t n = (uint32_t)(entry.size() / BLOCK) - 1;
    uint32_t random[8], key[40], invkey[40], chain[8];
    load_block((const unsigned char *)entry.data(), random);
    kagikazusakusei(random, key, invkey, 2);
    memcpy(chain, random, sizeof chain);
    std::string plain = entry.substr(BLOCK, (size_t)n * BLOCK);
    Rfukugou_bytes((unsigned char *)&plain[0], n, chain, key, invkey);
    std::string out;
    out += (char)(n & 0xFF);
    out += (char)(n >> 8);
    return out + entry.substr(0, BLOCK) + plain;
}

// The framed form of `bytes` (the file at `core`) under the password in kagikazu0, and how many
// entries the lister read; the bytes after the last entry read are framed as one cut entry.
std::string framed(const char *core, const std::string &bytes, int *entries) {
    std::string out;
    ListReader r;
    ListEntry e;
    uint64_t start = 0;
    *entries = 0;
    if (!list_open(&r, core)) return out;
    while (list_next(&r, &e) == LIST_ENTRY && r.pos - start <= 0xFFFFu * BLOCK) {
        out += frame(bytes.substr(start, r.pos - start));
        start = r.pos;
        ++*entries;
    }
    list_close(&r);
    std::string rest = bytes.substr(start);
    size_t whole = rest.size() / BLOCK * BLOCK;
    if (whole >= 2 * BLOCK) {
        out += frame(rest.substr(0, whole));
        rest = rest.substr(whole);
    }
    return out + rest;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: fuzz_seeds FIXTURE_DIR OUT_DIR\n");
        return 2;
    }
    std::string in = argv[1], out = argv[2];
    DIR *d = opendir(in.c_str());
    if (!d) {
        fprintf(stderr, "fuzz_seeds: cannot read %s\n", in.c_str());
        return 1;
    }
    int seeds = 0;
    while (struct dirent *ent = readdir(d)) {
        std::string name = ent->d_name;
        if (name[0] == '.' || name.size() < 4 || name.compare(name.size() - 3, 3, ".md") == 0)
            continue;
        std::string host = in + "/" + name, bytes;
        char core[PF_MAX_PATH];
        if (!read_host(host, &bytes) || !pf_path_from_host(host.c_str(), core, sizeof core)) continue;
        write_host(out + "/raw-" + name, std::string(1, '\0') + bytes);
        seeds++;
        std::string best;
        int most = 0;
        for (const char *pw : PASSWORDS) {
            const char *message;
            int entries;
            if (!passwordcheck(pw, pw, false, &message)) continue;
            std::string f = framed(core, bytes, &entries);
            if (entries > most) {
                most = entries;
                best = f;
            }
        }
        if (most > 0) {
            write_host(out + "/framed-" + name, std::string(1, (char)FUZZ_FRAMED) + best);
            // Every entry twice, the second answered by renaming: the name-conflict road.
            char rename = (char)(FUZZ_FRAMED | (1 << FUZZ_ANSWER_SHIFT));
            write_host(out + "/twice-" + name, std::string(1, rename) + best + best);
            seeds += 2;
        }
    }
    closedir(d);
    printf("fuzz_seeds: %d seeds in %s\n", seeds, out.c_str());
    return seeds > 0 ? 0 : 1;
}
