// enterpex.so's exported entry.
#include "host/pex_startup.h"
#include "pausepex/enter_prompt.h"

LORVEX_DEFINE_PEX_ENTRY(lorvex::EnterPexMain)
