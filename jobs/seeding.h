// The seed that every random block, random name and wipe pass starts from, set once when a
// program that encrypts or wipes starts.
#pragma once

// Sets `seed` to the start time (seconds since 1970 above, processor time below) mixed with 64
// bits from the system's random source, so that two starts never share a seed, however close
// together. False, with `seed` left as it was, when the random source cannot be used: the caller
// must then refuse to start rather than run on a guessable seed.
bool seed_at_start();
