// The decryptor: restores every entry of the container named by `filepath`.
#pragma once

// Decrypts `filepath` entry by entry beside it (or below the program's folder). Raises `syori`
// per restored file and `stopflag` once when the container fails.
void fukugousyori();
