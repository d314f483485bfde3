// Compile-time proof that the user record keeps the offsets the Eliza macros name.
#include <cstddef>

#include "host/pex_api.h"

static_assert(offsetof(LorvexUserRecord, Phone) == 0x4C);
static_assert(offsetof(LorvexUserRecord, City) == 0x62);
static_assert(offsetof(LorvexUserRecord, State) == 0x7C);
static_assert(offsetof(LorvexUserRecord, Country) == 0x96);
static_assert(offsetof(LorvexUserRecord, DataPhone) == 0x1F4);
static_assert(sizeof(LorvexUserRecord) == 0x214);
