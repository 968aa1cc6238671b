// A read-only view of the output level's state, for tests that check the shuffle step.
#pragma once

#include <stdint.h>

// x[0] (the word that picks the next table slot) and the 512-word shuffle table.
void ransuu_peek(uint32_t *x0, const uint32_t **stock_table);
