// The cipher in memory, self-timed, the same program for both builds: one key schedule then one
// stream over 256 MiB each way, and the key schedule per entry (encrypt and decrypt modes).
// Prints one line per figure: name, median, minimum and maximum of the runs.
//   zelko_bench_cipher [runs]   (default 5)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "cipher/block.h"
#include "cipher/kagi.h"

namespace {

using Clock = std::chrono::steady_clock;
const uint32_t STREAM_BYTES = 256u << 20;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void print_figure(const char *name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    printf("%s %.3f %.3f %.3f\n", name, v[v.size() / 2], v.front(), v.back());
}

// A checksum of the buffer, to tell that decryption gave the plaintext back without a second
// 256 MiB copy.
uint64_t checksum(const unsigned char *p, uint32_t n) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t i = 0; i < n; i += 8) {
        uint64_t w;
        memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    return h;
}

void fill(unsigned char *p, uint32_t n) {
    uint32_t s = 12345;
    for (uint32_t i = 0; i < n; i += 4) {
        s = s * 1103515245u + 12345u;
        memcpy(p + i, &s, 4);
    }
}

// One encryption and one decryption of the buffer, each a single stream; MB/s (10^6 bytes/s).
bool time_stream(unsigned char *buf, double *enc, double *dec) {
    uint32_t random[8] = {11, 22, 33, 44, 55, 66, 77, 88}, key[40], invkey[40], chain[8];
    for (int i = 0; i < 16; i++) kagikazu0[i] = 0x61616161u + i;
    uint64_t before = checksum(buf, STREAM_BYTES);
    Clock::time_point start = Clock::now();
    kagikazusakusei(random, key, invkey, 1);
    memcpy(chain, random, sizeof chain);
    Rzelko_bytes(buf, STREAM_BYTES / 32, chain, key);
    *enc = STREAM_BYTES / seconds_since(start) / 1e6;
    start = Clock::now();
    kagikazusakusei(random, key, invkey, 2);
    memcpy(chain, random, sizeof chain);
    Rfukugou_bytes(buf, STREAM_BYTES / 32, chain, key, invkey);
    *dec = STREAM_BYTES / seconds_since(start) / 1e6;
    return checksum(buf, STREAM_BYTES) == before;
}

// Key schedules for about half a second; microseconds per entry.
double time_key_schedule(int mode) {
    uint32_t random[8] = {1, 2, 3, 4, 5, 6, 7, 8}, key[40], invkey[40];
    volatile uint32_t sink = 0;   // keeps the work from being optimised away
    uint64_t n = 0;
    Clock::time_point start = Clock::now();
    double secs;
    do {
        for (int i = 0; i < 100; i++, n++) {
            random[n % 8]++;
            kagikazusakusei(random, key, invkey, mode);
            sink = sink + key[0] + invkey[0];
        }
        secs = seconds_since(start);
    } while (secs < 0.5);
    return secs * 1e6 / n;
}

}  // namespace

int main(int argc, char **argv) {
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    if (runs < 1) runs = 1;
    std::vector<unsigned char> buf(STREAM_BYTES);
    fill(buf.data(), STREAM_BYTES);
    std::vector<double> enc, dec, ks1, ks2;
    for (int r = 0; r < runs; r++) {
        double e, d;
        if (!time_stream(buf.data(), &e, &d)) {
            fprintf(stderr, "decryption did not give the plaintext back\n");
            return 1;
        }
        enc.push_back(e);
        dec.push_back(d);
        ks1.push_back(time_key_schedule(1));
        ks2.push_back(time_key_schedule(2));
    }
    print_figure("cipher_encrypt_MBps", enc);
    print_figure("cipher_decrypt_MBps", dec);
    print_figure("key_schedule_encrypt_us", ks1);
    print_figure("key_schedule_decrypt_us", ks2);
    return 0;
}
